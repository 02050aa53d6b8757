-- Notification rows, written by the backend as things happen (the app never inserts one):
--  * a new message: "message_received" for its receiver, from its sender;
--  * a new application: "application_created" for the job's company, from the worker;
--  * an application status change: "application_status_changed" for the worker, from the company.
-- A notification takes the time of what it reports (the message's or application's creation, the
-- status change's update time).
-- The payload carries the ids the app needs to open the right screen and the actor's name, picture
-- and profile time as a fallback for when the actor's public profile cannot be read.

create function private.actor_payload(actor uuid) returns jsonb
language sql stable security definer set search_path = ''
as $$
  select jsonb_build_object(
    'actor_id', actor,
    'actor_name', u.full_name,
    'actor_avatar_url', u.avatar_url,
    'actor_updated_at', u.updated_at)
  from (select 1) one
  left join public.users u on u.id = actor
$$;

create function private.status_label(status text) returns text
language sql immutable set search_path = ''
as $$
  select case private.application_status(status)
    when 'interview' then 'Interview'
    when 'offer' then 'Offer'
    when 'rejected' then 'Rejected'
    else 'Applied'
  end
$$;

create function private.notify_message_received() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  insert into public.notifications (user_id, from_user, type, content, payload, created_at)
  values (
    new.receiver_id,
    new.sender_id,
    'message_received',
    new.content,
    private.actor_payload(new.sender_id) || jsonb_build_object('sender_id', new.sender_id),
    new.created_at);
  return null;
end
$$;

create function private.notify_application_created() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  job_title text;
  worker_name text;
begin
  select j.title into job_title from public.jobs j where j.id = new.job_id;
  select u.full_name into worker_name from public.users u where u.id = new.user_id;
  insert into public.notifications (user_id, from_user, type, content, payload, created_at)
  values (
    new.company_id,
    new.user_id,
    'application_created',
    coalesce(nullif(btrim(worker_name), ''), 'A worker') || ' applied for '
      || coalesce(nullif(btrim(job_title), ''), 'your job'),
    private.actor_payload(new.user_id) || jsonb_build_object(
      'application_id', new.id,
      'worker_id', new.user_id,
      'company_id', new.company_id,
      'status', private.application_status(new.status),
      'job_title', job_title),
    new.created_at);
  return null;
end
$$;

create function private.notify_application_status_changed() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  job_title text;
  new_status text := private.application_status(new.status);
begin
  if new_status = private.application_status(old.status) then
    return null;
  end if;
  select j.title into job_title from public.jobs j where j.id = new.job_id;
  insert into public.notifications (user_id, from_user, type, content, payload, created_at)
  values (
    new.user_id,
    new.company_id,
    'application_status_changed',
    'Your application for ' || coalesce(nullif(btrim(job_title), ''), 'a job') || ' is now: '
      || private.status_label(new_status),
    private.actor_payload(new.company_id) || jsonb_build_object(
      'application_id', new.id,
      'worker_id', new.user_id,
      'company_id', new.company_id,
      'status', new_status,
      'job_title', job_title),
    new.updated_at);
  return null;
end
$$;

create trigger messages_notify_receiver after insert on public.messages
  for each row execute function private.notify_message_received();
create trigger applications_notify_company after insert on public.applications
  for each row execute function private.notify_application_created();
create trigger applications_notify_worker after update of status on public.applications
  for each row when (old.status is distinct from new.status)
  execute function private.notify_application_status_changed();

revoke all on function private.actor_payload(uuid), private.status_label(text) from public;
