-- Stored files behind the demo profiles: every address in the uploads bucket that a demo user's
-- row holds (CV, document and portfolio columns) gets its object, owned by that user. The bytes
-- of an object are the demo file of its kind, backend/sql/demo/files/demo.<extension>, which the
-- start script puts in the server's storage folder under the object's version.
--
-- psql variables: public_url (the backend's address, as in 10_demo.sql).

\set uploads_prefix :public_url '/storage/v1/object/public/uploads/'

with held as (
    select u.id as owner, substr(address.value #>> '{}', length(:'uploads_prefix') + 1) as name
      from public.users u
     cross join lateral jsonb_path_query(
             to_jsonb(u), 'strict $.** ? (@.type() == "string" && @ starts with $prefix)',
             jsonb_build_object('prefix', :'uploads_prefix')) as address (value)
     where u.id in (select id from auth.users where raw_app_meta_data ->> 'demo' = 'true')
)
insert into storage.objects (bucket_id, name, owner, metadata)
select 'uploads', held.name, held.owner,
       jsonb_build_object('mimetype', kind.mimetype, 'cacheControl', 'max-age=3600')
  from held
  join (values ('pdf', 'application/pdf'), ('jpg', 'image/jpeg'), ('png', 'image/png'))
       as kind (extension, mimetype) on held.name like '%.' || kind.extension
on conflict (bucket_id, name) do nothing;
