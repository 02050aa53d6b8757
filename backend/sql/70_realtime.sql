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
