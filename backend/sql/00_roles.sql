-- Database roles and settings of the hosted service.
--
-- Every request runs under one of three roles, picked from its token's "role" claim: anon (the
-- anonymous key), authenticated (a signed-in user) and service_role (trusted servers; bypasses the
-- row-level rules). None of them can log in; the server switches to them with SET LOCAL ROLE.

do $$
declare
  r text;
begin
  foreach r in array array['anon', 'authenticated', 'service_role'] loop
    if not exists (select 1 from pg_roles where rolname = r) then
      execute format('create role %I nologin noinherit', r);
    end if;
  end loop;
end
$$;
alter role service_role bypassrls;

-- Extensions live in their own schema, as on the hosted service, so that the REST interface (which
-- serves public) does not offer their functions as procedures.
create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;
grant usage on schema extensions to anon, authenticated, service_role;

do $$
begin
  execute format('alter database %I set search_path = "$user", public, extensions', current_database());
  execute format('alter database %I set timezone = %L', current_database(), 'UTC');
end
$$;
set search_path = "$user", public, extensions;
set timezone = 'UTC';

-- Nothing in public is reachable by default; each object grants what its role needs.
revoke all on schema public from public;
grant usage on schema public to anon, authenticated, service_role;
