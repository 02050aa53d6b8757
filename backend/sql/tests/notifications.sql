-- The notification rows the backend writes: for the receiver of a message, for the company of a
-- new application and for the worker whose application status changed, with their payloads.
-- The writes here go through the callers' own rights, who may not insert notifications themselves.
\ir helpers.psql

select pg_temp.make_account('company', 'company', '{"full_name": "Acme Works", "avatar_url": "https://img.example/acme.png"}');
select pg_temp.make_account('worker', 'worker', '{"full_name": "Ada Worker"}');
select pg_temp.make_job('job', 'company');
update public.jobs set title = 'Crane Operator' where id = pg_temp.id('job');

-- The notifications of one account, oldest first.
create function pg_temp.notifications_of(fixture text) returns setof public.notifications
language sql as $$
  select * from public.notifications where user_id = pg_temp.id(fixture) order by created_at, id
$$;

-- A message: one unread "message_received" row for the receiver, from the sender, with the text.
select pg_temp.as_actor('company',
  'insert into public.messages (sender_id, receiver_id, content) values ({company}, {worker}, ''Can you start Monday?'')');
select pg_temp.check('message notifications of the worker', (select count(*) from pg_temp.notifications_of('worker')), 1::bigint);
select pg_temp.check('message notifications of the sender', (select count(*) from pg_temp.notifications_of('company')), 0::bigint);
select pg_temp.check('message notification',
  (select jsonb_build_object('type', n.type, 'from_user', n.from_user, 'content', n.content,
                             'is_read', n.is_read, 'same time', n.created_at = m.created_at)
     from pg_temp.notifications_of('worker') n, public.messages m where m.sender_id = pg_temp.id('company')),
  jsonb_build_object('type', 'message_received', 'from_user', pg_temp.id('company'),
                     'content', 'Can you start Monday?', 'is_read', false, 'same time', true));
select pg_temp.check('message notification payload',
  (select payload - 'actor_updated_at' from pg_temp.notifications_of('worker')),
  jsonb_build_object('sender_id', pg_temp.id('company'), 'actor_id', pg_temp.id('company'),
                     'actor_name', 'Acme Works', 'actor_avatar_url', 'https://img.example/acme.png'));
select pg_temp.check('message notification actor time is the profile time',
  (select (payload ->> 'actor_updated_at')::timestamptz from pg_temp.notifications_of('worker')),
  (select updated_at from public.users where id = pg_temp.id('company')));

-- An application: "application_created" for the job's company, from the worker.
select pg_temp.as_actor('worker',
  'insert into public.applications (job_id, user_id, company_id) values ({job}, {worker}, {company})');
select pg_temp.remember('application', (select id from public.applications where user_id = pg_temp.id('worker')));
select pg_temp.check('application notification',
  (select jsonb_build_object('type', type, 'from_user', from_user, 'content', content, 'payload', payload - 'actor_updated_at')
     from pg_temp.notifications_of('company')),
  jsonb_build_object('type', 'application_created', 'from_user', pg_temp.id('worker'),
                     'content', 'Ada Worker applied for Crane Operator',
                     'payload', jsonb_build_object(
                       'application_id', pg_temp.id('application'), 'worker_id', pg_temp.id('worker'),
                       'company_id', pg_temp.id('company'), 'status', 'applied',
                       'job_title', 'Crane Operator', 'actor_id', pg_temp.id('worker'),
                       'actor_name', 'Ada Worker', 'actor_avatar_url', null)));

-- A status change: "application_status_changed" for the worker, from the company.
select pg_temp.as_actor('company', 'update public.applications set status = ''interview'' where id = {application}');
select pg_temp.check('status notification',
  (select jsonb_build_object('type', type, 'from_user', from_user, 'content', content, 'payload', payload - 'actor_updated_at')
     from pg_temp.notifications_of('worker') where type = 'application_status_changed'),
  jsonb_build_object('type', 'application_status_changed', 'from_user', pg_temp.id('company'),
                     'content', 'Your application for Crane Operator is now: Interview',
                     'payload', jsonb_build_object(
                       'application_id', pg_temp.id('application'), 'worker_id', pg_temp.id('worker'),
                       'company_id', pg_temp.id('company'), 'status', 'interview',
                       'job_title', 'Crane Operator', 'actor_id', pg_temp.id('company'),
                       'actor_name', 'Acme Works', 'actor_avatar_url', 'https://img.example/acme.png')));

-- Writes that change no status as the app reads it notify nobody: the same word in another form,
-- and updates of other columns.
update public.applications set status = ' Interviewing' where id = pg_temp.id('application');
update public.applications set updated_at = now() - interval '1 hour' where id = pg_temp.id('application');
select pg_temp.check('status notifications after writes that change no status',
  (select count(*) from pg_temp.notifications_of('worker') where type = 'application_status_changed'), 1::bigint);

-- Every later change does: offer, then rejected.
select pg_temp.as_actor('company', 'update public.applications set status = ''offer'' where id = {application}');
select pg_temp.as_actor('company', 'update public.applications set status = ''rejected'' where id = {application}');
select pg_temp.check('every status change notified',
  (select array_agg(payload ->> 'status' order by payload ->> 'status')
     from pg_temp.notifications_of('worker') where type = 'application_status_changed'),
  array['interview', 'offer', 'rejected']);

-- The recipient reads and marks its rows; nobody else sees them.
select pg_temp.check('worker reads its notifications',
  pg_temp.value_as('worker', 'select count(*) from public.notifications where user_id = {worker}'), '4'::jsonb);
select pg_temp.check('company reads none of the worker''s',
  pg_temp.value_as('company', 'select count(*) from public.notifications where user_id = {worker}'), '0'::jsonb);
select pg_temp.as_actor('worker', 'update public.notifications set is_read = true where user_id = {worker}');
select pg_temp.check('worker marked its notifications read',
  (select bool_and(is_read) from pg_temp.notifications_of('worker')), true);

rollback;
