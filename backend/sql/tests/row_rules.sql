-- Who may read and write which rows: every table (and the public_profiles view) for an anonymous
-- caller, a worker, a company and another worker, for select, insert, update and delete.
\ir helpers.psql

select pg_temp.make_account('company', 'company');
select pg_temp.make_account('company2', 'company');
select pg_temp.make_account('worker', 'worker');
select pg_temp.make_account('other', 'worker');
select pg_temp.make_account('newcomer', null);

insert into public.profiles (id) values (pg_temp.id('worker')), (pg_temp.id('company')), (pg_temp.id('other'));

select pg_temp.make_job('job', 'company');
select pg_temp.make_job('job_free', 'company');
select pg_temp.make_job('closed_job', 'company', 'closed');
select pg_temp.make_job('closed_applied_job', 'company', 'closed');
select pg_temp.make_job('other_job', 'company2');

select pg_temp.make_row('application', 'applications',
  jsonb_build_object('job_id', pg_temp.id('job'), 'user_id', pg_temp.id('worker'),
                     'company_id', pg_temp.id('company')));
select pg_temp.make_row('application_interview', 'applications',
  jsonb_build_object('job_id', pg_temp.id('job'), 'user_id', pg_temp.id('other'),
                     'company_id', pg_temp.id('company'), 'status', 'interview'));
select pg_temp.make_row('application_closed', 'applications',
  jsonb_build_object('job_id', pg_temp.id('closed_applied_job'), 'user_id', pg_temp.id('other'),
                     'company_id', pg_temp.id('company'), 'status', 'rejected'));
select pg_temp.make_row('saved_job', 'saved_jobs',
  jsonb_build_object('user_id', pg_temp.id('worker'), 'job_id', pg_temp.id('closed_job')));
select pg_temp.make_row('saved_worker', 'saved_workers',
  jsonb_build_object('company_id', pg_temp.id('company'), 'worker_id', pg_temp.id('worker')));
select pg_temp.make_row('message', 'messages',
  jsonb_build_object('sender_id', pg_temp.id('company'), 'receiver_id', pg_temp.id('worker'),
                     'content', 'Hello'));
select pg_temp.remember('notification', id)
  from public.notifications where user_id = pg_temp.id('worker');

-- The matrix: one statement per row, the expected outcome for each of the four callers.
insert into cases (what, actor, statement, expected)
select m.what, a.actor, m.statement, a.expected
  from (values
    ('users select', 'select count(*) from public.users where id = {worker}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),
    ('users insert for another account', 'insert into public.users (id, role) values ({newcomer}, ''worker'')',
     'rls', 'rls', 'rls', 'rls'),
    ('users update', 'update public.users set city = ''Peja'' where id = {worker}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),
    ('users delete', 'delete from public.users where id = {worker}',
     'rows:0', 'rows:0', 'rows:0', 'rows:0'),

    ('profiles select', 'select count(*) from public.profiles where id = {worker}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),
    ('profiles insert for another account', 'insert into public.profiles (id) values ({newcomer})',
     'rls', 'rls', 'rls', 'rls'),
    ('profiles update', 'update public.profiles set full_name = ''X'' where id = {worker}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),
    ('profiles delete', 'delete from public.profiles where id = {worker}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),

    ('jobs select open', 'select count(*) from public.jobs where id = {job}',
     'rows:1', 'rows:1', 'rows:1', 'rows:1'),
    ('jobs select closed, saved by the worker', 'select count(*) from public.jobs where id = {closed_job}',
     'rows:0', 'rows:1', 'rows:1', 'rows:0'),
    ('jobs select closed, applied to by the other worker',
     'select count(*) from public.jobs where id = {closed_applied_job}',
     'rows:0', 'rows:0', 'rows:1', 'rows:1'),
    ('jobs insert for the company', 'insert into public.jobs (company_id, title) values ({company}, ''T'')',
     'rls', 'rls', 'rows:1', 'rls'),
    ('jobs update', 'update public.jobs set status = ''closed'' where id = {job}',
     'rows:0', 'rows:0', 'rows:1', 'rows:0'),
    ('jobs delete', 'delete from public.jobs where id = {job}',
     'rows:0', 'rows:0', 'rows:1', 'rows:0'),

    ('applications select', 'select count(*) from public.applications where id = {application}',
     'rows:0', 'rows:1', 'rows:1', 'rows:0'),
    ('applications insert as oneself',
     'insert into public.applications (job_id, user_id, company_id) values ({job_free}, auth.uid(), {company})',
     'rls', 'rows:1', 'rls', 'rows:1'),
    ('applications update status', 'update public.applications set status = ''interview'' where id = {application}',
     'denied', 'rows:0', 'rows:1', 'rows:0'),
    ('applications delete', 'delete from public.applications where id = {application}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),

    ('saved_jobs select', 'select count(*) from public.saved_jobs where id = {saved_job}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),
    ('saved_jobs insert as oneself', 'insert into public.saved_jobs (user_id, job_id) values (auth.uid(), {job})',
     'rls', 'rows:1', 'rows:1', 'rows:1'),
    ('saved_jobs update', 'update public.saved_jobs set job_id = {job} where id = {saved_job}',
     'rows:0', 'rows:0', 'rows:0', 'rows:0'),
    ('saved_jobs delete', 'delete from public.saved_jobs where id = {saved_job}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),

    ('saved_workers select', 'select count(*) from public.saved_workers where id = {saved_worker}',
     'rows:0', 'rows:0', 'rows:1', 'rows:0'),
    ('saved_workers insert as oneself',
     'insert into public.saved_workers (company_id, worker_id) values (auth.uid(), {other})',
     'rls', 'rls', 'rows:1', 'rls'),
    ('saved_workers update', 'update public.saved_workers set worker_id = {other} where id = {saved_worker}',
     'rows:0', 'rows:0', 'rows:0', 'rows:0'),
    ('saved_workers delete', 'delete from public.saved_workers where id = {saved_worker}',
     'rows:0', 'rows:0', 'rows:1', 'rows:0'),

    ('messages select', 'select count(*) from public.messages where id = {message}',
     'rows:0', 'rows:1', 'rows:1', 'rows:0'),
    ('messages insert to the company',
     'insert into public.messages (sender_id, receiver_id, content) values (auth.uid(), {company}, ''Hi'')',
     'rls', 'rows:1', 'rls', 'rls'),
    ('messages update read flag', 'update public.messages set is_read = true where id = {message}',
     'denied', 'rows:1', 'rows:0', 'rows:0'),
    ('messages delete', 'delete from public.messages where id = {message}',
     'rows:0', 'rows:0', 'rows:0', 'rows:0'),

    ('notifications select', 'select count(*) from public.notifications where id = {notification}',
     'rows:0', 'rows:1', 'rows:0', 'rows:0'),
    ('notifications insert for oneself',
     'insert into public.notifications (user_id, type) values (auth.uid(), ''general'')',
     'rls', 'rls', 'rls', 'rls'),
    ('notifications update read flag', 'update public.notifications set is_read = true where id = {notification}',
     'denied', 'rows:1', 'rows:0', 'rows:0'),
    ('notifications delete', 'delete from public.notifications where id = {notification}',
     'rows:0', 'rows:0', 'rows:0', 'rows:0'),

    ('public_profiles select', 'select count(*) from public.public_profiles where id = {worker}',
     'rows:1', 'rows:1', 'rows:1', 'rows:1'),
    ('public_profiles insert', 'insert into public.public_profiles (id) values ({newcomer})',
     'denied', 'denied', 'denied', 'denied'),
    ('public_profiles update', 'update public.public_profiles set full_name = ''X'' where id = {worker}',
     'denied', 'denied', 'denied', 'denied'),
    ('public_profiles delete', 'delete from public.public_profiles where id = {worker}',
     'denied', 'denied', 'denied', 'denied')
  ) as m (what, statement, anon, worker, company, other)
  cross join lateral (values ('anon', m.anon), ('worker', m.worker), ('company', m.company),
                             ('other', m.other)) as a (actor, expected);

-- The rules' edges: writes as someone else, to rows one may not reach, or of columns one may not
-- change.
insert into cases (what, actor, statement, expected) values
  ('users insert of one''s first row', 'newcomer',
   'insert into public.users (id, role) values ({newcomer}, ''worker'')', 'rows:1'),
  ('users upsert of one''s first row', 'newcomer',
   'insert into public.users (id, full_name) values ({newcomer}, ''N'') on conflict (id) do update set full_name = excluded.full_name',
   'rows:1'),
  ('users update handing the row to another id', 'worker',
   'update public.users set id = {newcomer} where id = {worker}', 'rls'),
  ('profiles insert of one''s own row', 'newcomer', 'insert into public.profiles (id) values ({newcomer})', 'rows:1'),
  ('jobs insert by a worker as itself', 'worker',
   'insert into public.jobs (company_id, title) values ({worker}, ''T'')', 'rls'),
  ('jobs insert by an account without a role', 'newcomer',
   'insert into public.jobs (company_id, title) values ({newcomer}, ''T'')', 'rls'),
  ('jobs update handing the job to another company', 'company',
   'update public.jobs set company_id = {company2} where id = {job}', 'rls'),
  ('jobs update of another company''s job', 'company',
   'update public.jobs set title = ''X'' where id = {other_job}', 'rows:0'),
  ('applications insert for another worker', 'other',
   'insert into public.applications (job_id, user_id, company_id) values ({job_free}, {worker}, {company})', 'rls'),
  ('applications insert to a closed job', 'worker',
   'insert into public.applications (job_id, user_id, company_id) values ({closed_job}, {worker}, {company})', 'rls'),
  ('applications insert naming another company', 'worker',
   'insert into public.applications (job_id, user_id, company_id) values ({job_free}, {worker}, {company2})', 'rls'),
  ('applications insert with a status of its own', 'worker',
   'insert into public.applications (job_id, user_id, company_id, status) values ({job_free}, {worker}, {company}, ''offer'')',
   'rls'),
  ('applications insert twice to one job', 'worker',
   'insert into public.applications (job_id, user_id, company_id) values ({job}, {worker}, {company})', 'error:23505'),
  ('applications update of another column than status', 'company',
   'update public.applications set job_id = {job_free} where id = {application}', 'denied'),
  ('applications update to a word outside the four statuses', 'company',
   'update public.applications set status = ''hired'' where id = {application}', 'rls'),
  ('applications update by another company', 'company2',
   'update public.applications set status = ''offer'' where id = {application}', 'rows:0'),
  ('applications delete once past applied', 'other',
   'delete from public.applications where id = {application_interview}', 'rows:0'),
  ('saved_jobs insert for another account', 'other',
   'insert into public.saved_jobs (user_id, job_id) values ({worker}, {job})', 'rls'),
  ('saved_workers insert for another company', 'company2',
   'insert into public.saved_workers (company_id, worker_id) values ({company}, {other})', 'rls'),
  ('messages insert as another sender', 'other',
   'insert into public.messages (sender_id, receiver_id, content) values ({company}, {other}, ''Hi'')', 'rls'),
  ('messages update of the content', 'worker',
   'update public.messages set content = ''X'' where id = {message}', 'denied'),
  ('notifications update handing the row to another account', 'worker',
   'update public.notifications set user_id = {other} where id = {notification}', 'denied'),
  ('service role reads every users row', 'service',
   'select count(*) from public.users where id in ({worker}, {company}, {other})', 'rows:3');

select pg_temp.run_cases();

-- A refused insert carries the hosted service's message.
select pg_temp.check('refusal message',
  pg_temp.outcome('other', 'insert into public.jobs (company_id, title) values ({other}, ''T'')'), 'rls');
do $$
begin
  perform pg_temp.become('other');
  insert into public.jobs (company_id, title) values (auth.uid(), 'T');
  raise exception 'the insert was not refused';
exception when insufficient_privilege then
  if sqlerrm <> 'new row violates row-level security policy for table "jobs"' then
    raise exception 'unexpected refusal message: %', sqlerrm;
  end if;
end
$$;

-- public_profiles shows none of the private columns.
select pg_temp.check('private columns in public_profiles',
  (select array_agg(column_name::text order by column_name) from information_schema.columns
    where table_schema = 'public' and table_name = 'public_profiles'
      and column_name in ('email', 'phone', 'cv_url', 'passport_url', 'documents', 'contact_person')),
  null::text[]);

rollback;
