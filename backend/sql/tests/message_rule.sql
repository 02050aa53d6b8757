-- Who may write to whom: a company may start a conversation with a worker; a worker (or anyone
-- else) writes only to someone who has written to them first.
\ir helpers.psql

select pg_temp.make_account('company', 'company');
select pg_temp.make_account('company2', 'company');
select pg_temp.make_account('worker', 'worker');
select pg_temp.make_account('worker2', 'worker');
select pg_temp.make_account('roleless', null, '{"full_name": "No Role"}');
select pg_temp.make_job('job', 'company');

-- The worker applied and was moved to interview: an application does not open the conversation.
select pg_temp.as_actor('worker',
  'insert into public.applications (job_id, user_id, company_id) values ({job}, {worker}, {company})');
select pg_temp.as_actor('company',
  'update public.applications set status = ''interview'' where user_id = {worker}');

insert into cases (what, actor, statement, expected)
select format('%s writes to %s first', c.sender, c.receiver), c.sender,
       format('insert into public.messages (sender_id, receiver_id, content) values ({%s}, {%s}, ''Hello'')',
              c.sender, c.receiver),
       c.expected
  from (values
    ('worker', 'company', 'rls'),
    ('company', 'worker', 'rows:1'),
    ('company', 'worker2', 'rows:1'),
    ('company', 'company2', 'rls'),
    ('company', 'roleless', 'rls'),
    ('company', 'company', 'rls'),
    ('worker', 'worker2', 'rls'),
    ('worker', 'worker', 'rls'),
    ('roleless', 'company', 'rls')
  ) as c (sender, receiver, expected);
select pg_temp.run_cases();

-- The refusal carries the hosted service's message.
do $$
declare
  company uuid := pg_temp.id('company');
begin
  perform pg_temp.become('worker');
  insert into public.messages (sender_id, receiver_id, content) values (auth.uid(), company, 'Hello');
  raise exception 'the worker''s first message was not refused';
exception when insufficient_privilege then
  if sqlerrm <> 'new row violates row-level security policy for table "messages"' then
    raise exception 'unexpected refusal message: %', sqlerrm;
  end if;
end
$$;

-- Once the company has written, the worker may answer it, and only it.
select pg_temp.as_actor('company',
  'insert into public.messages (sender_id, receiver_id, content) values ({company}, {worker}, ''Welcome'')');

insert into cases (what, actor, statement, expected)
select format('%s writes to %s after the company wrote to the worker', c.sender, c.receiver), c.sender,
       format('insert into public.messages (sender_id, receiver_id, content) values ({%s}, {%s}, ''Hi'')',
              c.sender, c.receiver),
       c.expected
  from (values
    ('worker', 'company', 'rows:1'),
    ('company', 'worker', 'rows:1'),
    ('worker2', 'company', 'rls'),
    ('worker', 'company2', 'rls')
  ) as c (sender, receiver, expected);
-- Writing in someone else's name stays refused even inside an open conversation.
insert into cases values
  ('worker writes in the company''s name', 'worker',
   'insert into public.messages (sender_id, receiver_id, content) values ({company}, {worker}, ''Hi'')', 'rls');
select pg_temp.run_cases();

rollback;
