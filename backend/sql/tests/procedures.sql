-- The remote procedures list_chat_conversations, mark_conversation_read and delete_user.
\ir helpers.psql

select pg_temp.make_account('company', 'company');
select pg_temp.make_account('company2', 'company');
select pg_temp.make_account('worker', 'worker');
select pg_temp.make_account('worker2', 'worker');
select pg_temp.make_account('loner', 'worker');
select pg_temp.make_job('job', 'company');

-- Conversations of the worker: with company (answered, then a newer unread message from the
-- company) and with company2 (one message, read). company also wrote to worker2.
insert into public.messages (id, sender_id, receiver_id, content, type, is_read, created_at)
select pg_temp.remember(m.name, gen_random_uuid()), pg_temp.id(m.sender), pg_temp.id(m.receiver),
       m.content, m.type, m.is_read, now() - m.age
  from (values
    ('m1', 'company', 'worker', 'Hello', 'text', true, interval '3 hours'),
    ('m2', 'worker', 'company', 'Hi there', 'text', false, interval '2 hours'),
    ('m3', 'company', 'worker', 'plan.pdf', 'file', false, interval '30 minutes'),
    ('m4', 'company', 'worker', 'See attached', 'text', false, interval '20 minutes'),
    ('m5', 'company2', 'worker', 'Are you free?', 'text', true, interval '1 hour'),
    ('m6', 'company', 'worker2', 'Interested?', 'text', false, interval '10 minutes')
  ) as m (name, sender, receiver, content, type, is_read, age);

create function pg_temp.conversations_of(fixture text) returns jsonb
language sql as $$
  select pg_temp.value_as(fixture,
    'select coalesce(jsonb_agg(to_jsonb(c) order by ord), ''[]'') from public.list_chat_conversations() with ordinality as c(other_user_id, last_message_id, last_message_content, last_message_type, last_message_created_at, has_unread, ord)')
$$;

-- One row per counterpart, the newest conversation first, each with its newest message.
select pg_temp.check('worker''s conversations',
  (select jsonb_agg(jsonb_build_array(e ->> 'other_user_id', e ->> 'last_message_id',
                                      e ->> 'last_message_content', e ->> 'last_message_type',
                                      e -> 'has_unread'))
     from jsonb_array_elements(pg_temp.conversations_of('worker')) e),
  jsonb_build_array(
    jsonb_build_array(pg_temp.id('company'), pg_temp.id('m4'), 'See attached', 'text', true),
    jsonb_build_array(pg_temp.id('company2'), pg_temp.id('m5'), 'Are you free?', 'text', false)));
select pg_temp.check('company''s conversations, newest first',
  (select jsonb_agg(jsonb_build_array(e ->> 'other_user_id', e -> 'has_unread'))
     from jsonb_array_elements(pg_temp.conversations_of('company')) e),
  jsonb_build_array(jsonb_build_array(pg_temp.id('worker2'), false),
                    jsonb_build_array(pg_temp.id('worker'), true)));
select pg_temp.check('conversation time is the newest message''s',
  (select (e ->> 'last_message_created_at')::timestamptz
     from jsonb_array_elements(pg_temp.conversations_of('worker')) e limit 1),
  (select created_at from public.messages where id = pg_temp.id('m4')));
select pg_temp.check('no conversations', pg_temp.conversations_of('loner'), '[]'::jsonb);

-- Two newest messages at the same moment: the greater id is the newest.
update public.messages set created_at = (select created_at from public.messages where id = pg_temp.id('m4'))
 where id = pg_temp.id('m3');
select pg_temp.check('tie broken by id',
  (select e ->> 'last_message_id' from jsonb_array_elements(pg_temp.conversations_of('worker')) e limit 1),
  greatest(pg_temp.id('m3'), pg_temp.id('m4'))::text);

-- Marking read: only what the given counterpart sent to the caller.
select pg_temp.as_actor('company', 'select public.mark_conversation_read({worker})');
select pg_temp.check('the company read the worker''s message',
  (select is_read from public.messages where id = pg_temp.id('m2')), true);
select pg_temp.check('the company cannot mark its own messages read',
  (select count(*) from public.messages where receiver_id = pg_temp.id('worker') and not is_read), 2::bigint);
select pg_temp.as_actor('worker', 'select public.mark_conversation_read({company})');
select pg_temp.check('messages from the company to the worker read',
  (select bool_and(is_read) from public.messages
    where sender_id = pg_temp.id('company') and receiver_id = pg_temp.id('worker')), true);
select pg_temp.check('the company''s message to worker2 still unread',
  (select is_read from public.messages where id = pg_temp.id('m6')), false);
select pg_temp.check('no unread conversation left for the worker',
  (select bool_or((e -> 'has_unread')::boolean) from jsonb_array_elements(pg_temp.conversations_of('worker')) e),
  false);

-- The procedures are for signed-in users only.
insert into cases (what, actor, statement, expected) values
  ('list_chat_conversations anonymously', 'anon', 'select count(*) from public.list_chat_conversations()', 'denied'),
  ('mark_conversation_read anonymously', 'anon', 'select public.mark_conversation_read({worker})', 'denied'),
  ('delete_user anonymously', 'anon', 'select public.delete_user()', 'denied'),
  ('delete_user by the service role', 'service', 'select public.delete_user()', 'denied');
select pg_temp.run_cases();

-- delete_user removes the caller's account and everything that belongs to it, nothing else.
insert into public.profiles (id) values (pg_temp.id('worker')), (pg_temp.id('company'));
insert into public.applications (job_id, user_id, company_id)
values (pg_temp.id('job'), pg_temp.id('worker'), pg_temp.id('company'));
insert into public.saved_jobs (user_id, job_id) values (pg_temp.id('worker'), pg_temp.id('job'));
insert into public.saved_workers (company_id, worker_id) values (pg_temp.id('company'), pg_temp.id('worker'));

select pg_temp.as_actor('worker', 'select public.delete_user()');

select pg_temp.check('rows left of the deleted worker',
  (select jsonb_build_object(
     'auth.users', (select count(*) from auth.users where id = w),
     'users', (select count(*) from public.users where id = w),
     'profiles', (select count(*) from public.profiles where id = w),
     'applications', (select count(*) from public.applications where user_id = w),
     'saved_jobs', (select count(*) from public.saved_jobs where user_id = w),
     'saved_workers', (select count(*) from public.saved_workers where worker_id = w),
     'messages', (select count(*) from public.messages where w in (sender_id, receiver_id)),
     'notifications', (select count(*) from public.notifications where user_id = w))
   from (select pg_temp.id('worker') as w) ids),
  jsonb_build_object('auth.users', 0, 'users', 0, 'profiles', 0, 'applications', 0,
                     'saved_jobs', 0, 'saved_workers', 0, 'messages', 0, 'notifications', 0));
select pg_temp.check('the company and its job stay',
  (select count(*) from public.users u join public.jobs j on j.company_id = u.id
    where u.id = pg_temp.id('company')) + (select count(*) from public.profiles where id = pg_temp.id('company')),
  2::bigint);
select pg_temp.check('the company''s other conversation stays',
  (select count(*) from public.messages where id = pg_temp.id('m6')), 1::bigint);

rollback;
