-- Change capture for the realtime service. After-row triggers on the tables that clients follow
-- record each change in realtime.changes and wake the server with
-- pg_notify('talvine_realtime', <change id>). The row itself never travels in the notification
-- (payloads are limited to 8000 bytes); the server reads it by id, delivers it to the channels
-- that may see it and removes it.

create schema if not exists realtime;
revoke all on schema realtime from public;

create table if not exists realtime.changes (
  id bigint generated always as identity primary key,
  schema_name text not null,
  table_name text not null,
  type text not null check (type in ('INSERT', 'UPDATE', 'DELETE')),
  record jsonb,
  old_record jsonb,
  commit_timestamp timestamptz not null default now()
);
revoke all on realtime.changes from public;

-- Runs with its owner's rights: the writers of the followed tables (anon, authenticated) have no
-- access to the realtime schema.
create or replace function realtime.capture_change() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  change_id bigint;
begin
  insert into realtime.changes (schema_name, table_name, type, record, old_record)
  values (tg_table_schema, tg_table_name, tg_op,
          case when tg_op <> 'DELETE' then to_jsonb(new) end,
          case when tg_op <> 'INSERT' then to_jsonb(old) end)
  returning id into change_id;
  perform pg_notify('talvine_realtime', change_id::text);
  return null;
end
$$;
revoke all on function realtime.capture_change() from public;

-- The followed tables with what a delivery needs of them: columns in order with their type
-- names, the primary key, whether whole old rows are kept and whether row security applies.
create or replace function realtime.captured_tables()
returns table (schema_name text, table_name text, columns jsonb, primary_key jsonb,
               replica_identity_full boolean, row_security boolean)
language sql stable set search_path = pg_catalog as $$
  select n.nspname::text, c.relname::text,
         coalesce((select jsonb_agg(jsonb_build_object('name', a.attname, 'type', t.typname) order by a.attnum)
                     from pg_attribute a join pg_type t on t.oid = a.atttypid
                    where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped), '[]'::jsonb),
         coalesce((select jsonb_agg(a.attname order by array_position(i.indkey::int2[], a.attnum))
                     from pg_index i join pg_attribute a on a.attrelid = i.indrelid and a.attnum = any (i.indkey)
                    where i.indrelid = c.oid and i.indisprimary), '[]'::jsonb),
         c.relreplident = 'f', c.relrowsecurity
    from pg_trigger tg
    join pg_class c on c.oid = tg.tgrelid
    join pg_namespace n on n.oid = c.relnamespace
   where tg.tgname = 'realtime_capture' and not tg.tgisinternal
$$;
revoke all on function realtime.captured_tables() from public;


create or replace trigger realtime_capture after insert or update or delete on public.messages
  for each row execute function realtime.capture_change();


create or replace trigger realtime_capture after insert or update or delete on public.notifications
  for each row execute function realtime.capture_change();

-- Which of several readers may read a row: for each claims object of the array (a reader's
-- token), whether the row with row_data's primary key is visible to the claims' role under the
-- row-level rules, with the claims as request.jwt.claims. Answers a JSON array of booleans in the
-- order of the claims. A role other than anon, authenticated and service_role, a table without a
-- primary key or any error reading counts as not visible. Called by the server (as the bootstrap
-- user) in a statement of its own, so the role changes end with it.
create or replace function realtime.visible_to(rel regclass, row_data jsonb, claims jsonb)
returns jsonb language plpgsql volatile as $$
declare
  target text;
  own_keys text;
  row_keys text;
  answer jsonb := '[]'::jsonb;
  claim jsonb;
  claim_role text;
  visible boolean;
begin
  select pg_catalog.format('%I.%I', n.nspname, c.relname) into target
    from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace
   where c.oid = rel;
  select pg_catalog.string_agg(pg_catalog.format('t.%I', a.attname), ',' order by k.ord),
         pg_catalog.string_agg(pg_catalog.format('r.%I', a.attname), ',' order by k.ord)
    into own_keys, row_keys
    from pg_catalog.pg_index i
    cross join lateral pg_catalog.unnest(i.indkey::int2[]) with ordinality as k(attnum, ord)
    join pg_catalog.pg_attribute a on a.attrelid = i.indrelid and a.attnum = k.attnum
   where i.indrelid = rel and i.indisprimary;

  for claim in select value from pg_catalog.jsonb_array_elements(claims) loop
    claim_role := coalesce(nullif(claim ->> 'role', ''), 'anon');
    visible := false;
    if own_keys is not null and claim_role in ('anon', 'authenticated', 'service_role') then
      begin
        perform pg_catalog.set_config('role', claim_role, true);
        perform pg_catalog.set_config('request.jwt.claims', claim::text, true);
        execute pg_catalog.format(
          'select exists (select 1 from %s t where (%s) = '
          '(select %s from pg_catalog.jsonb_populate_record(null::%s, $1) r))',
          target, own_keys, row_keys, target)
          into visible using row_data;
        perform pg_catalog.set_config('role', 'none', true);
      exception when others then
        visible := false;
      end;
    end if;
    answer := answer || pg_catalog.to_jsonb(coalesce(visible, false));
  end loop;
  perform pg_catalog.set_config('role', 'none', true);
  perform pg_catalog.set_config('request.jwt.claims', '', true);
  return answer;
end
$$;
revoke all on function realtime.visible_to(regclass, jsonb, jsonb) from public;
