-- The demo data covers what the app shows: both roles with full profiles, jobs over the map's
-- places (some placed only by name), every application status, conversations that a company
-- started and one that is still locked, and notifications of every type.
\ir helpers.psql
\getenv demo_password TALVINE_DEMO_PASSWORD
\if :{?demo_password}
\else
\set demo_password talvine-demo
\endif

create temp table demo_accounts as
select u.id, p.role, p.full_name, u.encrypted_password
  from auth.users u join public.users p on p.id = u.id
 where u.raw_app_meta_data ->> 'demo' = 'true';

select pg_temp.check('demo companies', (select count(*) >= 3 from demo_accounts where role = 'company'), true);
select pg_temp.check('demo workers', (select count(*) >= 5 from demo_accounts where role = 'worker'), true);
-- (Other tests may change a demo password through the recovery flow, so one account per role.)
select pg_temp.check('the demo password signs in to demo accounts of both roles',
  (select array_agg(distinct role order by role) from demo_accounts
    where extensions.crypt(:'demo_password', encrypted_password) = encrypted_password),
  array['company', 'worker']);

-- Full profiles: what the profile screens show is filled in for every worker but one (who keeps
-- the empty states) and for every company.
select pg_temp.check('workers with a full profile',
  (select count(*) from public.users u join demo_accounts d on d.id = u.id
    where d.role = 'worker' and u.profession is not null and u.skills is not null
      and u.salary_expectation is not null and cardinality(private.text_list(u.languages)) > 0
      and u.cv_url is not null and u.work_auth_status is not null) >= 4,
  true);
select pg_temp.check('companies with a full profile',
  (select bool_and(u.company_type is not null and u.industry is not null and u.website is not null
                   and u.description is not null and u.contact_person is not null)
     from public.users u join demo_accounts d on d.id = u.id where d.role = 'company'),
  true);

-- Jobs over the map's places; some without coordinates, some closed; the list's 20 newest open
-- jobs readable without signing in.
create temp table places (name text);
insert into places values ('prishtina'), ('prizren'), ('peja'), ('mitrovica'), ('gjilan'),
  ('ferizaj'), ('tirana'), ('london'), ('berlin'), ('munich'), ('vienna'), ('zurich'),
  ('istanbul'), ('new york'), ('san francisco'), ('remote'), ('kosovo');
select pg_temp.check('places without a demo job',
  (select array_agg(p.name order by p.name) from places p
    where not exists (select 1 from public.jobs j join demo_accounts d on d.id = j.company_id
                       where strpos(lower(j.location), p.name) > 0)),
  null::text[]);
select pg_temp.check('open jobs that no place names (unplaced on the map)',
  (select count(*) > 0 from public.jobs j join demo_accounts d on d.id = j.company_id
    where j.status = 'open' and j.lat is null and j.lng is null
      and not exists (select 1 from places p where strpos(lower(j.location), p.name) > 0)),
  true);
select pg_temp.check('open jobs without coordinates',
  (select count(*) > 0 from public.jobs where status = 'open' and lat is null and lng is null), true);
select pg_temp.check('closed jobs', (select count(*) > 0 from public.jobs where status = 'closed'), true);
select pg_temp.check('open jobs an anonymous caller reads',
  (pg_temp.value_as('anon', 'select count(*) from public.jobs where status = ''open''')::text::int) >= 20, true);

-- Every address in the uploads bucket that a demo profile holds names a stored object of a
-- type the document viewer opens.
create temp table demo_uploads as
select u.id as owner, substring(address.value #>> '{}' from '/storage/v1/object/public/uploads/(.*)$') as name
  from public.users u join demo_accounts d on d.id = u.id
 cross join lateral jsonb_path_query(
         to_jsonb(u), 'strict $.** ? (@.type() == "string" && @ like_regex "/storage/v1/object/public/uploads/")')
       as address (value);
select pg_temp.check('demo documents, pictures and portfolio files', (select count(*) >= 10 from demo_uploads), true);
select pg_temp.check('demo addresses without their stored object',
  (select array_agg(h.name order by h.name) from demo_uploads h
    where not exists (select 1 from storage.objects o
                       where o.bucket_id = 'uploads' and o.name = h.name and o.owner = h.owner
                         and o.metadata ->> 'mimetype' in ('application/pdf', 'image/jpeg', 'image/png'))),
  null::text[]);
-- ... and records its bytes' size as an upload does.
select pg_temp.check('demo objects without the size of their bytes',
  (select array_agg(o.name order by o.name) from storage.objects o
    where o.name in (select name from demo_uploads)
      and not coalesce(case when jsonb_typeof(o.metadata -> 'size') = 'number'
                            then (o.metadata ->> 'size')::numeric > 0
                                 and o.metadata -> 'contentLength' = o.metadata -> 'size' end, false)),
  null::text[]);

-- Demo CVs are named as the app names an upload: in the owner's folder under a random name, so
-- that nobody finds one from the user's id. No demo object keeps the older "cv/<user id>" name.
select pg_temp.check('demo CVs not under "<owner>/cv-<random uuid>.pdf"',
  (select array_agg(u.id::text order by u.id) from public.users u join demo_accounts d on d.id = u.id
    where u.cv_url is not null
      and u.cv_url !~ ('/storage/v1/object/public/uploads/' || u.id::text
                       || '/cv-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.pdf$')),
  null::text[]);
select pg_temp.check('demo CVs', (select count(*) from public.users u join demo_accounts d on d.id = u.id
                                   where u.cv_url is not null) >= 4, true);
select pg_temp.check('demo CVs that share a name',
  (select count(*) <> count(distinct substring(u.cv_url from '/cv-([^/]*)$'))
     from public.users u join demo_accounts d on d.id = u.id where u.cv_url is not null), false);
select pg_temp.check('demo objects under the older CV name',
  (select array_agg(o.name order by o.name) from storage.objects o join demo_accounts d on d.id = o.owner
    where o.bucket_id = 'uploads' and o.name like 'cv/%'),
  null::text[]);

-- Every status, and the notifications of every type.
select pg_temp.check('application statuses',
  (select array_agg(distinct a.status order by a.status) from public.applications a
     join demo_accounts d on d.id = a.user_id),
  array['applied', 'interview', 'offer', 'rejected']);
select pg_temp.check('notification types',
  (select array_agg(distinct n.type order by n.type) from public.notifications n
     join demo_accounts d on d.id = n.user_id),
  array['application_created', 'application_status_changed', 'general', 'job_published',
        'message_received', 'verification_status_changed']);
select pg_temp.check('unread and read notifications',
  (select count(distinct is_read) from public.notifications n join demo_accounts d on d.id = n.user_id), 2::bigint);

-- Conversations: started by companies, some answered; a worker in interview whom the company has
-- not written to.
select pg_temp.check('conversations started by a company',
  (select count(*) > 0 from public.messages m join demo_accounts d on d.id = m.sender_id
    where d.role = 'company'), true);
select pg_temp.check('answered conversations',
  (select count(*) > 0 from public.messages m join demo_accounts d on d.id = m.sender_id
    where d.role = 'worker'), true);
select pg_temp.check('every conversation opened by its company',
  (select bool_and(exists (select 1 from public.messages first
                            where first.sender_id = m.receiver_id and first.receiver_id = m.sender_id
                              and first.created_at < m.created_at))
     from public.messages m join demo_accounts d on d.id = m.sender_id where d.role = 'worker'),
  true);
select pg_temp.check('locked conversations (interview, no message from the company)',
  (select count(*) > 0 from public.applications a join demo_accounts d on d.id = a.user_id
    where a.status = 'interview'
      and not exists (select 1 from public.messages m
                       where m.sender_id = a.company_id and m.receiver_id = a.user_id)),
  true);

rollback;
