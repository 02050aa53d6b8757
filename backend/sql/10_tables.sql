-- The application's tables. Ids and creation times come from defaults; deleting an account
-- removes everything that belongs to it.

-- One row per account: the profile the app reads and edits. Two column names exist for several
-- values (the editors write one, the profile reader reads the other); 12_profile_names.sql keeps
-- each pair equal.
create table public.users (
  id uuid primary key references auth.users (id) on delete cascade,
  email text,
  full_name text,
  avatar_url text,
  role text,
  phone text,
  city text,
  country text,
  gender text,
  profession text,
  skills text,
  experience_level text,
  employment_type jsonb,
  salary_expectation bigint,
  expected_salary bigint,
  open_to_work boolean not null default false,
  is_open_to_work boolean,
  availability text,
  location_pref text,
  work_auth_status text,
  languages jsonb,
  driving_license jsonb,
  driving_licenses jsonb,
  flexibility jsonb,
  personal_qualities jsonb,
  qualities jsonb,
  cv_url text,
  passport_url text,
  id_card_url text,
  birth_cert_url text,
  criminal_record_url text,
  criminal_record_doc_url text,
  school_diploma_url text,
  about text,
  portfolio jsonb,
  portfolio_links jsonb,
  documents jsonb,
  company_type text,
  industry text,
  company_industry text,
  website text,
  company_website text,
  description text,
  contact_person jsonb,
  actively_hiring boolean not null default false,
  registration_doc_url text,
  company_reg_doc_url text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

-- The older per-account table; the app only deletes from it when account deletion fails.
create table public.profiles (
  id uuid primary key references auth.users (id) on delete cascade,
  full_name text,
  avatar_url text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create table public.jobs (
  id uuid primary key default gen_random_uuid(),
  created_at timestamptz not null default now(),
  company_id uuid not null references public.users (id) on delete cascade,
  title text not null,
  description text,
  location text,
  salary bigint,
  employment_type text,
  remote text,
  status text not null default 'open',
  category text,
  address text,
  lat double precision,
  lng double precision,
  updated_at timestamptz not null default now()
);
create index jobs_status_created_at_idx on public.jobs (status, created_at desc);
create index jobs_company_id_idx on public.jobs (company_id, created_at desc);

create table public.applications (
  id uuid primary key default gen_random_uuid(),
  job_id uuid not null references public.jobs (id) on delete cascade,
  user_id uuid not null references public.users (id) on delete cascade,
  company_id uuid not null references public.users (id) on delete cascade,
  status text not null default 'applied',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  constraint applications_user_id_job_id_key unique (user_id, job_id)
);
create index applications_company_id_idx on public.applications (company_id, created_at desc);
create index applications_job_id_idx on public.applications (job_id);

create table public.saved_jobs (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references public.users (id) on delete cascade,
  job_id uuid not null references public.jobs (id) on delete cascade,
  created_at timestamptz not null default now(),
  constraint saved_jobs_user_id_job_id_key unique (user_id, job_id)
);
create index saved_jobs_job_id_idx on public.saved_jobs (job_id);

create table public.saved_workers (
  id uuid primary key default gen_random_uuid(),
  company_id uuid not null references public.users (id) on delete cascade,
  worker_id uuid not null references public.users (id) on delete cascade,
  created_at timestamptz not null default now(),
  constraint saved_workers_company_id_worker_id_key unique (company_id, worker_id)
);
create index saved_workers_worker_id_idx on public.saved_workers (worker_id);

create table public.messages (
  id uuid primary key default gen_random_uuid(),
  sender_id uuid not null references public.users (id) on delete cascade,
  receiver_id uuid not null references public.users (id) on delete cascade,
  content text not null default '',
  type text not null default 'text',
  is_read boolean not null default false,
  created_at timestamptz not null default now()
);
create index messages_pair_idx on public.messages (sender_id, receiver_id, created_at desc);
create index messages_receiver_idx on public.messages (receiver_id, sender_id, created_at desc);

-- Written by the backend only (40_notifications.sql); the display_actor_* columns, when set,
-- override the actor the app shows.
create table public.notifications (
  id uuid primary key default gen_random_uuid(),
  user_id uuid not null references public.users (id) on delete cascade,
  from_user uuid references public.users (id) on delete set null,
  content text,
  type text not null default 'general',
  payload jsonb not null default '{}'::jsonb,
  is_read boolean not null default false,
  created_at timestamptz not null default now(),
  display_actor_id uuid,
  display_actor_name text,
  display_actor_avatar_url text,
  display_actor_updated_at timestamptz
);
create index notifications_user_id_idx on public.notifications (user_id, created_at desc);
