-- What anyone may read about any account: name, picture, role, place and the company's public
-- details. Private columns (e-mail, phone, documents, the worker's professional details) stay in
-- users. The view reads users with its owner's rights, past the owner-only row-level rules.
create view public.public_profiles with (security_barrier) as
select
  u.id,
  u.full_name,
  u.avatar_url,
  u.role,
  u.city,
  u.country,
  u.profession,
  u.industry,
  u.company_industry,
  u.website,
  u.company_website,
  u.company_type,
  u.description,
  u.actively_hiring,
  u.created_at,
  u.updated_at
from public.users u;

comment on view public.public_profiles is 'Public part of every profile; read-only for every role';
