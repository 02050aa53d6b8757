-- Limits on what one request may cost, as on the hosted service.
--
-- Statement timeouts of the request roles: the server applies a role's statement_timeout setting
-- to every statement it runs with that role's rights (a statement past it is cancelled, 57014).
alter role anon set statement_timeout = '3s';
alter role authenticated set statement_timeout = '8s';

-- The rows a read's to-many embeds return, counted across the whole request: each embed adds its
-- rows as it is built, and the request is refused once they pass the cap the server gives, rather
-- than answered in part.
create function private.count_embedded_rows(new_rows bigint, cap bigint) returns boolean
language plpgsql volatile set search_path = ''
as $$
declare
  total bigint := coalesce(nullif(current_setting('talvine.embedded_rows', true), ''), '0')::bigint + new_rows;
begin
  if total > cap then
    raise sqlstate 'PT400' using
      message = format('The embedded resources hold more than %s rows', cap),
      hint = 'Narrow the embedded resources with filters or limits';
  end if;
  perform set_config('talvine.embedded_rows', total::text, true);
  return true;
end
$$;
revoke all on function private.count_embedded_rows(bigint, bigint) from public;
grant execute on function private.count_embedded_rows(bigint, bigint) to anon, authenticated, service_role;
