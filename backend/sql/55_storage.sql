-- Stored objects: buckets and the object rows the storage service reads and writes with the
-- caller's rights (row-level rules below). The bytes live in the server's state directory under
-- each object's version id, never under a name a client chose.

create schema if not exists storage;
grant usage on schema storage to anon, authenticated, service_role;

create table storage.buckets (
    id text primary key,
    name text not null unique,
    public boolean not null default false,
    file_size_limit bigint,
    allowed_mime_types text[],
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);

create table storage.objects (
    id uuid primary key default gen_random_uuid(),
    bucket_id text not null references storage.buckets (id),
    name text not null,
    owner uuid,
    -- the stored bytes' file: a new one for every write
    version uuid not null default gen_random_uuid(),
    metadata jsonb not null default '{}',
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    last_accessed_at timestamptz not null default now(),
    unique (bucket_id, name)
);

grant select on storage.buckets to anon, authenticated, service_role;
grant select, insert, update, delete on storage.objects to anon, authenticated, service_role;

alter table storage.objects enable row level security;

-- Public buckets are readable by everyone.
create policy objects_public_read on storage.objects for select
    using (exists (select 1 from storage.buckets b where b.id = bucket_id and b.public));

-- A signed-in user owns what they upload to "uploads", under their own names only: the CV file
-- "cv/<user id>.<extension>" or anything below the folder "<user id>/".
create policy objects_owner_insert on storage.objects for insert to authenticated
    with check (
        bucket_id = 'uploads'
        and owner = auth.uid()
        and (name like 'cv/' || auth.uid()::text || '.%' or name like auth.uid()::text || '/%'));

create policy objects_owner_update on storage.objects for update to authenticated
    using (owner = auth.uid())
    with check (
        bucket_id = 'uploads'
        and owner = auth.uid()
        and (name like 'cv/' || auth.uid()::text || '.%' or name like auth.uid()::text || '/%'));

create policy objects_owner_delete on storage.objects for delete to authenticated
    using (owner = auth.uid());

create policy objects_service_all on storage.objects for all to service_role using (true) with check (true);

insert into storage.buckets (id, name, public) values ('uploads', 'uploads', true);
