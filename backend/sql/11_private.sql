-- Helpers of the row-level rules, triggers and functions. The private schema is not served over
-- REST; the roles may use it only through the rules and functions that call into it.

create schema if not exists private;
grant usage on schema private to anon, authenticated, service_role;

-- The role word ("worker", "company", ...) of an account, read past the row-level rules (a caller
-- may not read other users' rows, but the rules need their roles).
create function private.user_role(account uuid) returns text
language sql stable security definer set search_path = ''
as $$
  select u.role from public.users u where u.id = account
$$;

create function private.current_user_role() returns text
language sql stable security definer set search_path = ''
as $$
  select private.user_role(auth.uid())
$$;

-- An application status as the app reads it: "applied", "interview", "offer" or "rejected".
create function private.application_status(status text) returns text
language sql immutable set search_path = ''
as $$
  select case lower(btrim(coalesce(status, '')))
    when 'interview' then 'interview'
    when 'interviewing' then 'interview'
    when 'offer' then 'offer'
    when 'rejected' then 'rejected'
    else 'applied'
  end
$$;

-- Whether the sender may write to the receiver: a company may start a conversation with a worker;
-- anyone may answer someone who has written to them. So a worker writes to a company only after
-- that company has written first.
create function private.may_send_message(sender uuid, receiver uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select sender is not null and receiver is not null and sender <> receiver and (
    (private.user_role(sender) = 'company' and private.user_role(receiver) = 'worker')
    or exists (
      select 1 from public.messages m where m.sender_id = receiver and m.receiver_id = sender
    )
  )
$$;

-- The texts of a list value as stored in a profile column, read as the app reads lists: a JSON
-- array's members; a text holding a JSON array, that array; any other text split at commas.
-- Members are trimmed and blanks dropped.
create function private.text_list(value jsonb) returns text[]
language plpgsql immutable set search_path = ''
as $$
declare
  decoded jsonb;
begin
  if jsonb_typeof(value) = 'string' then
    begin
      decoded := (value #>> '{}')::jsonb;
    exception when others then
      decoded := null;
    end;
    if jsonb_typeof(decoded) = 'array' then
      value := decoded;
    else
      return coalesce((select array_agg(btrim(p)) from regexp_split_to_table(value #>> '{}', ',') p
                        where btrim(p) <> ''), '{}');
    end if;
  end if;
  if jsonb_typeof(value) = 'array' then
    return coalesce((select array_agg(btrim(e)) from jsonb_array_elements_text(value) e
                      where btrim(e) <> ''), '{}');
  end if;
  return '{}';
end
$$;

-- Whether the job is open and posted by the given company.
create function private.job_is_open_at(job uuid, company uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (
    select 1 from public.jobs j where j.id = job and j.status = 'open' and j.company_id = company
  )
$$;

-- Whether the calling account saved or applied to the job. (A function, so that the rules of jobs
-- and applications do not expand into each other.)
create function private.job_kept_by_current_user(job uuid) returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (select 1 from public.saved_jobs s where s.job_id = job and s.user_id = auth.uid())
      or exists (select 1 from public.applications a where a.job_id = job and a.user_id = auth.uid())
$$;

-- Keeps updated_at current when a write does not set it itself.
create function private.touch_updated_at() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if new.updated_at is not distinct from old.updated_at then
    new.updated_at := now();
  end if;
  return new;
end
$$;

create trigger users_touch_updated_at before update on public.users
  for each row execute function private.touch_updated_at();
create trigger profiles_touch_updated_at before update on public.profiles
  for each row execute function private.touch_updated_at();
create trigger jobs_touch_updated_at before update on public.jobs
  for each row execute function private.touch_updated_at();
create trigger applications_touch_updated_at before update on public.applications
  for each row execute function private.touch_updated_at();

revoke all on all functions in schema private from public;
grant execute on function private.user_role(uuid), private.current_user_role(),
  private.application_status(text), private.may_send_message(uuid, uuid),
  private.text_list(jsonb), private.job_is_open_at(uuid, uuid),
  private.job_kept_by_current_user(uuid)
  to anon, authenticated, service_role;
