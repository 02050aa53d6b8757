-- Table privileges and row-level rules.
--
-- As on the hosted service, the request roles may select, insert, update and delete on the
-- tables and the row-level rules decide which rows: a row that a rule's USING part hides is
-- silently left out of reads, updates and deletes, and a written row that fails a WITH CHECK part
-- is refused with 42501 'new row violates row-level security policy for table "<table>"'.
-- Where only some columns may change, the update privilege covers just those columns; other
-- updates are refused with 42501 'permission denied for table <table>'.

grant select, insert, update, delete on
  public.users, public.profiles, public.jobs, public.applications, public.saved_jobs,
  public.saved_workers, public.messages, public.notifications
  to anon, authenticated;
grant select, insert, update, delete on
  public.users, public.profiles, public.jobs, public.applications, public.saved_jobs,
  public.saved_workers, public.messages, public.notifications
  to service_role;

-- The view is read-only for everyone: it reads users with its owner's rights, so a write through
-- it would pass by the rules of users.
revoke all on public.public_profiles from anon, authenticated, service_role;
grant select on public.public_profiles to anon, authenticated, service_role;

-- Companies change only the status of applications; receivers only mark messages and
-- notifications read.
revoke update on public.applications, public.messages, public.notifications from anon, authenticated;
grant update (status) on public.applications to authenticated;
grant update (is_read) on public.messages to authenticated;
grant update (is_read) on public.notifications to authenticated;

alter table public.users enable row level security;
alter table public.profiles enable row level security;
alter table public.jobs enable row level security;
alter table public.applications enable row level security;
alter table public.saved_jobs enable row level security;
alter table public.saved_workers enable row level security;
alter table public.messages enable row level security;
alter table public.notifications enable row level security;

-- users: each account reads and writes its own row only (others read public_profiles).
-- Deleting an account goes through delete_user.
create policy users_select_own on public.users
  for select to authenticated using (id = auth.uid());
create policy users_insert_own on public.users
  for insert to authenticated with check (id = auth.uid());
create policy users_update_own on public.users
  for update to authenticated using (id = auth.uid()) with check (id = auth.uid());

-- profiles: the account's own row only.
create policy profiles_select_own on public.profiles
  for select to authenticated using (id = auth.uid());
create policy profiles_insert_own on public.profiles
  for insert to authenticated with check (id = auth.uid());
create policy profiles_update_own on public.profiles
  for update to authenticated using (id = auth.uid()) with check (id = auth.uid());
create policy profiles_delete_own on public.profiles
  for delete to authenticated using (id = auth.uid());

-- jobs: anyone reads open jobs; a company reads all of its own; a worker also reads the jobs it
-- saved or applied to after they closed. Only companies post, and only as themselves; a company
-- changes and deletes its own jobs only.
create policy jobs_select_open on public.jobs
  for select to anon, authenticated using (status = 'open');
create policy jobs_select_own on public.jobs
  for select to authenticated using (company_id = auth.uid());
create policy jobs_select_saved_or_applied on public.jobs
  for select to authenticated using (private.job_kept_by_current_user(id));
create policy jobs_insert_company on public.jobs
  for insert to authenticated
  with check (company_id = auth.uid() and private.current_user_role() = 'company');
create policy jobs_update_own on public.jobs
  for update to authenticated using (company_id = auth.uid()) with check (company_id = auth.uid());
create policy jobs_delete_own on public.jobs
  for delete to authenticated using (company_id = auth.uid());

-- applications: the applicant and the job's company read it. A worker applies only as itself, to
-- an open job, naming that job's company, with the status "applied"; a company cannot apply. The
-- company sets the status (to one of the four words) of applications to its jobs; the worker
-- withdraws (deletes) its own application while it is still applied.
create policy applications_select_party on public.applications
  for select to authenticated using (user_id = auth.uid() or company_id = auth.uid());
create policy applications_insert_worker on public.applications
  for insert to authenticated
  with check (
    user_id = auth.uid()
    and private.current_user_role() is distinct from 'company'
    and status = 'applied'
    and private.job_is_open_at(job_id, company_id)
  );
create policy applications_update_company on public.applications
  for update to authenticated
  using (company_id = auth.uid())
  with check (company_id = auth.uid() and status in ('applied', 'interview', 'offer', 'rejected'));
create policy applications_delete_applied on public.applications
  for delete to authenticated
  using (user_id = auth.uid() and private.application_status(status) = 'applied');

-- saved_jobs: private to their owner.
create policy saved_jobs_select_own on public.saved_jobs
  for select to authenticated using (user_id = auth.uid());
create policy saved_jobs_insert_own on public.saved_jobs
  for insert to authenticated with check (user_id = auth.uid());
create policy saved_jobs_delete_own on public.saved_jobs
  for delete to authenticated using (user_id = auth.uid());

-- saved_workers: private to the company that saved them; only companies save workers.
create policy saved_workers_select_own on public.saved_workers
  for select to authenticated using (company_id = auth.uid());
create policy saved_workers_insert_own on public.saved_workers
  for insert to authenticated
  with check (company_id = auth.uid() and private.current_user_role() = 'company');
create policy saved_workers_delete_own on public.saved_workers
  for delete to authenticated using (company_id = auth.uid());

-- messages: sender and receiver read them; one writes only as oneself and only where
-- private.may_send_message allows; the receiver marks them read.
create policy messages_select_party on public.messages
  for select to authenticated using (sender_id = auth.uid() or receiver_id = auth.uid());
create policy messages_insert_sender on public.messages
  for insert to authenticated
  with check (sender_id = auth.uid() and private.may_send_message(sender_id, receiver_id));
create policy messages_update_receiver on public.messages
  for update to authenticated
  using (receiver_id = auth.uid()) with check (receiver_id = auth.uid());

-- A message's time and read mark are the server's: a sender's own values are replaced on insert.
create function private.stamp_new_message() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if current_user in ('anon', 'authenticated') then
    new.created_at := now();
    new.is_read := false;
  end if;
  return new;
end
$$;
create trigger messages_stamp_new before insert on public.messages
  for each row execute function private.stamp_new_message();

-- notifications: written by the backend alone; the owner reads them and marks them read.
create policy notifications_select_own on public.notifications
  for select to authenticated using (user_id = auth.uid());
create policy notifications_update_own on public.notifications
  for update to authenticated using (user_id = auth.uid()) with check (user_id = auth.uid());
