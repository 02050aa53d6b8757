-- Demo data: companies and workers with full profiles, jobs over many places (some without
-- coordinates, some closed), applications in every status, conversations that companies started
-- (and one that no company has started yet), bookmarks and notifications of every type.
--
-- psql variables: demo_password (the password of every demo account) and public_url (the
-- backend's address, for the stored document addresses).

-- Accounts. raw_app_meta_data.demo marks them for the start script's listing.
insert into auth.users (id, email, encrypted_password, raw_user_meta_data, raw_app_meta_data,
                        email_confirmed_at, created_at, updated_at)
select a.id::uuid, a.email, extensions.crypt(:'demo_password', extensions.gen_salt('bf')),
       jsonb_build_object('full_name', a.full_name, 'name', a.full_name, 'role', a.role),
       '{"provider": "email", "providers": ["email"], "demo": true}'::jsonb,
       now() - interval '60 days', now() - interval '60 days', now() - interval '60 days'
  from (values
    ('c0000000-0000-4000-8000-000000000001', 'dardania.build@demo.talvine.local', 'Dardania Build', 'company'),
    ('c0000000-0000-4000-8000-000000000002', 'alpine.logistics@demo.talvine.local', 'Alpine Logistics', 'company'),
    ('c0000000-0000-4000-8000-000000000003', 'bosphorus.hotels@demo.talvine.local', 'Bosphorus Hotels', 'company'),
    ('c0000000-0000-4000-8000-000000000004', 'thames.care@demo.talvine.local', 'Thames Care', 'company'),
    ('a0000000-0000-4000-8000-000000000001', 'arta.krasniqi@demo.talvine.local', 'Arta Krasniqi', 'worker'),
    ('a0000000-0000-4000-8000-000000000002', 'blerim.gashi@demo.talvine.local', 'Blerim Gashi', 'worker'),
    ('a0000000-0000-4000-8000-000000000003', 'elif.yilmaz@demo.talvine.local', 'Elif Yilmaz', 'worker'),
    ('a0000000-0000-4000-8000-000000000004', 'jonas.weber@demo.talvine.local', 'Jonas Weber', 'worker'),
    ('a0000000-0000-4000-8000-000000000005', 'mira.hoxha@demo.talvine.local', 'Mira Hoxha', 'worker'),
    ('a0000000-0000-4000-8000-000000000006', 'dren.berisha@demo.talvine.local', 'Dren Berisha', 'worker')
  ) as a (id, email, full_name, role);

insert into public.profiles (id, full_name)
select p.id, p.raw_user_meta_data ->> 'full_name' from auth.users p
 where p.raw_app_meta_data ->> 'demo' = 'true';

-- Company profiles.
insert into public.users (id, email, full_name, role, phone, city, country, company_type, industry,
                          website, description, contact_person, actively_hiring,
                          registration_doc_url, created_at, updated_at)
values
  ('c0000000-0000-4000-8000-000000000001', 'dardania.build@demo.talvine.local', 'Dardania Build',
   'company', '+383 44 100 200', 'Prishtina', 'Kosovo', 'Contractor', 'Construction',
   'https://dardania-build.example', 'Residential and civil construction across Kosovo since 2004.',
   '{"name": "Vjosa Berisha", "email": "vjosa@dardania-build.example", "phone": "+383 44 100 201"}',
   true, :'public_url' || '/storage/v1/object/public/uploads/demo/dardania-registration.pdf',
   now() - interval '60 days', now() - interval '3 days'),
  ('c0000000-0000-4000-8000-000000000002', 'alpine.logistics@demo.talvine.local', 'Alpine Logistics',
   'company', '+41 44 555 0100', 'Zurich', 'Switzerland', 'Private company', 'Transport',
   'https://alpine-logistics.example', 'Freight and warehousing between the Alps and the Balkans.',
   '{"name": "Lukas Meier", "email": "lukas@alpine-logistics.example"}',
   true, :'public_url' || '/storage/v1/object/public/uploads/demo/alpine-registration.pdf',
   now() - interval '58 days', now() - interval '5 days'),
  ('c0000000-0000-4000-8000-000000000003', 'bosphorus.hotels@demo.talvine.local', 'Bosphorus Hotels',
   'company', '+90 212 555 0199', 'Istanbul', 'Turkey', 'Hotel group', 'Services',
   'https://bosphorus-hotels.example', 'Four seaside hotels in Istanbul and one in Berlin.',
   '{"name": "Deniz Kaya", "phone": "+90 212 555 0198"}',
   true, :'public_url' || '/storage/v1/object/public/uploads/demo/bosphorus-registration.pdf',
   now() - interval '55 days', now() - interval '2 days'),
  ('c0000000-0000-4000-8000-000000000004', 'thames.care@demo.talvine.local', 'Thames Care',
   'company', '+44 20 7946 0000', 'London', 'United Kingdom', 'Care provider', 'Healthcare',
   'https://thames-care.example', 'Home care and nursing services in Greater London.',
   '{"name": "Emma Clarke", "email": "emma@thames-care.example", "phone": "+44 20 7946 0001"}',
   false, null,
   now() - interval '50 days', now() - interval '10 days');

-- Worker profiles, written with the editors' column names. Their CVs are named as the app names
-- an upload, "<user id>/cv-<random uuid>.pdf": nobody can guess where one is from the user's id.
insert into public.users (id, email, full_name, role, phone, city, country, gender, profession,
                          skills, experience_level, employment_type, expected_salary,
                          is_open_to_work, availability, location_pref, work_auth_status,
                          languages, driving_licenses, flexibility, qualities, cv_url,
                          passport_url, id_card_url, birth_cert_url, criminal_record_url,
                          school_diploma_url, about, portfolio, created_at, updated_at)
values
  ('a0000000-0000-4000-8000-000000000001', 'arta.krasniqi@demo.talvine.local', 'Arta Krasniqi',
   'worker', '+383 44 210 310', 'Prishtina', 'Kosovo', 'female', 'Welder',
   'MIG welding, TIG welding, blueprint reading', 'Mid-level', '["Full-time", "Contract"]', 1400,
   true, 'Immediate', 'On-site', 'EU work visa in progress',
   '["Albanian", "English", "German"]', '["B"]', '["Night shifts", "Travel"]',
   '["Precise", "Reliable"]',
   :'public_url' || '/storage/v1/object/public/uploads/a0000000-0000-4000-8000-000000000001/cv-' || gen_random_uuid()::text || '.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/arta-passport.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/arta-id-card.jpg',
   null,
   :'public_url' || '/storage/v1/object/public/uploads/demo/arta-criminal-record.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/arta-diploma.pdf',
   'Certified welder with six years on steel structures.',
   jsonb_build_object(
     'headline', 'Structural steel welder',
     'about', 'Bridges, halls and stairways in Kosovo and Albania.',
     'gallery', jsonb_build_array(:'public_url' || '/storage/v1/object/public/uploads/demo/arta-work-1.jpg'),
     'projects', jsonb_build_array(jsonb_build_object(
       'title', 'Ibar footbridge railings',
       'description', 'TIG-welded stainless railings, 120 m.',
       'image_url', :'public_url' || '/storage/v1/object/public/uploads/demo/arta-bridge.jpg'))),
   now() - interval '45 days', now() - interval '1 day'),
  ('a0000000-0000-4000-8000-000000000002', 'blerim.gashi@demo.talvine.local', 'Blerim Gashi',
   'worker', '+383 45 220 320', 'Prizren', 'Kosovo', 'male', 'Truck Driver',
   'Long-haul driving; ADR; tachograph', 'Senior', '["Full-time"]', 2200,
   true, 'Full-time', 'On-site', 'Schengen visa',
   '["Albanian", "Serbian", "German"]', '["B", "C", "CE"]', '["Weekends", "Travel"]',
   '["Punctual", "Calm under pressure"]',
   :'public_url' || '/storage/v1/object/public/uploads/a0000000-0000-4000-8000-000000000002/cv-' || gen_random_uuid()::text || '.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/blerim-passport.pdf',
   null, null, null, null,
   'Twelve years of international freight.',
   '{"headline": "International freight driver", "about": "Balkans to Central Europe, accident-free."}',
   now() - interval '44 days', now() - interval '4 days'),
  ('a0000000-0000-4000-8000-000000000003', 'elif.yilmaz@demo.talvine.local', 'Elif Yilmaz',
   'worker', '+90 532 555 0133', 'Istanbul', 'Turkey', 'female', 'Chef',
   'Turkish cuisine, pastry, kitchen management', 'Lead', '["Full-time", "Part-time"]', 1800,
   true, 'Flexible', 'Hybrid', 'Turkish citizen',
   '["Turkish", "English"]', '[]', '["Evenings"]', '["Creative", "Team leader"]',
   :'public_url' || '/storage/v1/object/public/uploads/a0000000-0000-4000-8000-000000000003/cv-' || gen_random_uuid()::text || '.pdf',
   null, null, null, null,
   :'public_url' || '/storage/v1/object/public/uploads/demo/elif-diploma.pdf',
   'Head chef of a 120-seat restaurant.',
   jsonb_build_object(
     'headline', 'Modern Anatolian kitchen',
     'about', 'Menus built around seasonal produce.',
     'links', jsonb_build_array('https://elif-cooks.example'),
     'projects', jsonb_build_array(jsonb_build_object(
       'title', 'Tasting menu 2024',
       'link', 'https://elif-cooks.example/menu-2024',
       'files', jsonb_build_array(jsonb_build_object(
         'url', :'public_url' || '/storage/v1/object/public/uploads/demo/elif-menu.pdf',
         'name', 'Menu (PDF)'))))),
   now() - interval '40 days', now() - interval '6 days'),
  ('a0000000-0000-4000-8000-000000000004', 'jonas.weber@demo.talvine.local', 'Jonas Weber',
   'worker', '+49 30 555 0144', 'Berlin', 'Germany', 'male', 'Electrician',
   'Industrial wiring, PLC, solar installations', 'Senior', '["Full-time", "Freelance"]', 3600,
   true, 'Part-time', 'Remote', 'German citizen',
   '["German", "English"]', '["B"]', '["Travel"]', '["Safety-minded"]',
   :'public_url' || '/storage/v1/object/public/uploads/a0000000-0000-4000-8000-000000000004/cv-' || gen_random_uuid()::text || '.pdf',
   null, :'public_url' || '/storage/v1/object/public/uploads/demo/jonas-id-card.png', null, null, null,
   'Master electrician (Meister), solar specialist.',
   '{"headline": "Solar and industrial electrics", "links": ["https://weber-elektro.example"]}',
   now() - interval '38 days', now() - interval '8 days'),
  ('a0000000-0000-4000-8000-000000000005', 'mira.hoxha@demo.talvine.local', 'Mira Hoxha',
   'worker', '+355 69 555 0155', 'Tirana', 'Albania', 'female', 'Nurse',
   'Elderly care, wound care, medication rounds', 'Junior', '["Full-time", "Part-time"]', 1600,
   true, 'Immediate', 'On-site', 'Needs a UK work visa',
   '["Albanian", "English", "Italian"]', '[]', '["Night shifts", "Weekends"]', '["Empathetic"]',
   :'public_url' || '/storage/v1/object/public/uploads/a0000000-0000-4000-8000-000000000005/cv-' || gen_random_uuid()::text || '.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/mira-passport.pdf',
   null,
   :'public_url' || '/storage/v1/object/public/uploads/demo/mira-birth-certificate.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/mira-criminal-record.pdf',
   :'public_url' || '/storage/v1/object/public/uploads/demo/mira-diploma.pdf',
   'Registered nurse, two years in a care home.',
   null,
   now() - interval '35 days', now() - interval '2 days'),
  ('a0000000-0000-4000-8000-000000000006', 'dren.berisha@demo.talvine.local', 'Dren Berisha',
   'worker', '+383 49 260 360', 'Peja', 'Kosovo', 'male', 'Warehouse Operative',
   'Forklift, inventory systems', 'Entry-level', '["Part-time", "Contract"]', 900,
   false, 'Part-time', 'On-site', 'Kosovo citizen',
   '["Albanian"]', '["B"]', '[]', '["Hard-working"]',
   null, null, null, null, null, null,
   null, null,
   now() - interval '30 days', now() - interval '12 days');

-- Jobs over the map's places; the ones without lat/lng are placed by their location name, and
-- one is in a place that neither the map's place table nor the geocoder knows, so it stays
-- unplaced.
insert into public.jobs (id, company_id, title, description, location, address, lat, lng, salary,
                         employment_type, remote, status, category, created_at)
values
  ('b0000000-0000-4000-8000-000000000001', 'c0000000-0000-4000-8000-000000000001', 'Structural Welder',
   'Welding of steel frames for a residential block. Certificate required.', 'Prishtina, Kosovo',
   'Rruga Agim Ramadani, Prishtina, Kosovo', 42.6629, 21.1655, 1500, 'Full-time', 'On-site', 'open',
   'Construction', now() - interval '20 days'),
  ('b0000000-0000-4000-8000-000000000002', 'c0000000-0000-4000-8000-000000000001', 'Site Foreman',
   'Lead a crew of twelve on a school extension.', 'Ferizaj, Kosovo', 'Ferizaj, Kosovo', 42.3702,
   21.1553, 1900, 'Full-time', 'On-site', 'open', 'Construction', now() - interval '18 days'),
  ('b0000000-0000-4000-8000-000000000003', 'c0000000-0000-4000-8000-000000000001', 'Warehouse Assistant',
   'Goods in, stock counts and forklift work.', 'Peja, Kosovo', 'Peja, Kosovo', null, null, 700,
   'Part-time', 'On-site', 'open', 'Manufacturing', now() - interval '16 days'),
  ('b0000000-0000-4000-8000-000000000004', 'c0000000-0000-4000-8000-000000000001', 'Delivery Driver',
   'Building materials to sites around Mitrovica.', 'Mitrovica, Kosovo', 'Mitrovica, Kosovo', 42.8914,
   20.866, 900, 'Full-time', 'On-site', 'open', 'Transport', now() - interval '15 days'),
  ('b0000000-0000-4000-8000-000000000005', 'c0000000-0000-4000-8000-000000000001', 'Electrician',
   'Wiring of new apartments.', 'Gjilan, Kosovo', 'Gjilan, Kosovo', 42.4604, 21.4693, 1300,
   'Contract', 'On-site', 'open', 'Construction', now() - interval '14 days'),
  ('b0000000-0000-4000-8000-000000000006', 'c0000000-0000-4000-8000-000000000001', 'Concrete Worker',
   'Formwork and pouring for a bridge project.', 'Prizren, Kosovo', null, null, null, 1100,
   'Contract', 'On-site', 'closed', 'Construction', now() - interval '40 days'),
  ('b0000000-0000-4000-8000-000000000007', 'c0000000-0000-4000-8000-000000000001', 'Project Estimator',
   'Quantity take-offs and tender pricing, mostly from home.', 'Remote', null, null, null, 1700,
   'Full-time', 'Remote', 'open', 'General', now() - interval '9 days'),
  ('b0000000-0000-4000-8000-000000000008', 'c0000000-0000-4000-8000-000000000002', 'Long-haul Truck Driver',
   'CE licence, routes Zurich to Balkans.', 'Zurich, Switzerland', 'Zurich, Switzerland', 47.3769,
   8.5417, 5200, 'Full-time', 'On-site', 'open', 'Transport', now() - interval '19 days'),
  ('b0000000-0000-4000-8000-000000000009', 'c0000000-0000-4000-8000-000000000002', 'Electrician (Warehouse)',
   'Maintenance of conveyor and lighting systems.', 'Munich, Germany', 'Munich, Germany', 48.1351,
   11.582, 3900, 'Full-time', 'On-site', 'open', 'Manufacturing', now() - interval '13 days'),
  ('b0000000-0000-4000-8000-000000000010', 'c0000000-0000-4000-8000-000000000002', 'Forklift Operator',
   'Shift work in our Vienna hub.', 'Vienna, Austria', null, null, null, 2600, 'Part-time', 'On-site',
   'open', 'Transport', now() - interval '11 days'),
  ('b0000000-0000-4000-8000-000000000011', 'c0000000-0000-4000-8000-000000000002', 'Dispatcher',
   'Plan routes and drivers for the Berlin region.', 'Berlin, Germany', 'Berlin, Germany', 52.52,
   13.405, 3400, 'Full-time', 'Hybrid', 'open', 'Transport', now() - interval '7 days'),
  ('b0000000-0000-4000-8000-000000000012', 'c0000000-0000-4000-8000-000000000002', 'Logistics Analyst',
   'Data work on our fleet; remote within Europe.', 'Remote', null, null, null, 4100, 'Full-time',
   'Remote', 'open', 'IT & Software', now() - interval '6 days'),
  ('b0000000-0000-4000-8000-000000000013', 'c0000000-0000-4000-8000-000000000002', 'Seasonal Loader',
   'Winter peak season.', 'Zurich, Switzerland', null, null, null, 3000, 'Contract', 'On-site',
   'closed', 'Transport', now() - interval '50 days'),
  ('b0000000-0000-4000-8000-000000000014', 'c0000000-0000-4000-8000-000000000003', 'Sous Chef',
   'Seafood restaurant on the Bosphorus.', 'Istanbul, Turkey', 'Bebek, Istanbul, Turkey', 41.0082,
   28.9784, 1600, 'Full-time', 'On-site', 'open', 'Services', now() - interval '17 days'),
  ('b0000000-0000-4000-8000-000000000015', 'c0000000-0000-4000-8000-000000000003', 'Housekeeping Supervisor',
   'Team of eight, morning shifts.', 'Istanbul, Turkey', null, null, null, 1200, 'Full-time',
   'On-site', 'open', 'Services', now() - interval '12 days'),
  ('b0000000-0000-4000-8000-000000000016', 'c0000000-0000-4000-8000-000000000003', 'Hotel Receptionist',
   'English and German required.', 'Berlin, Germany', 'Mitte, Berlin, Germany', 52.5208, 13.4094,
   2500, 'Part-time', 'On-site', 'open', 'Services', now() - interval '8 days'),
  ('b0000000-0000-4000-8000-000000000017', 'c0000000-0000-4000-8000-000000000003', 'Pastry Cook',
   'Breakfast pastry for two hotels.', 'Tirana, Albania', 'Tirana, Albania', 41.3275, 19.8187, 900,
   'Freelance', 'On-site', 'open', 'Services', now() - interval '5 days'),
  ('b0000000-0000-4000-8000-000000000018', 'c0000000-0000-4000-8000-000000000004', 'Registered Nurse',
   'Home visits in North London; UK visa sponsorship available.', 'London, United Kingdom',
   'Camden, London, United Kingdom', 51.5074, -0.1278, 2900, 'Full-time', 'On-site', 'open',
   'Healthcare', now() - interval '21 days'),
  ('b0000000-0000-4000-8000-000000000019', 'c0000000-0000-4000-8000-000000000004', 'Care Assistant',
   'Night shifts in a care home.', 'London, United Kingdom', null, null, null, 2100, 'Part-time',
   'On-site', 'open', 'Healthcare', now() - interval '10 days'),
  ('b0000000-0000-4000-8000-000000000020', 'c0000000-0000-4000-8000-000000000004', 'Healthcare Software Tester',
   'Testing our rota and care-record apps.', 'San Francisco, United States', 'San Francisco, CA, United States',
   37.7749, -122.4194, 6500, 'Contract', 'Remote', 'open', 'IT & Software', now() - interval '4 days'),
  ('b0000000-0000-4000-8000-000000000021', 'c0000000-0000-4000-8000-000000000004', 'Clinic Coordinator',
   'Coordinate visiting nurses.', 'New York, United States', null, null, null, 5200, 'Full-time',
   'Hybrid', 'closed', 'Healthcare', now() - interval '30 days'),
  ('b0000000-0000-4000-8000-000000000022', 'c0000000-0000-4000-8000-000000000001', 'Apprentice Carpenter',
   'Learn on the job; anywhere in Kosovo.', 'Kosovo', null, null, null, 500, 'Full-time', 'On-site',
   'open', 'Construction', now() - interval '2 days'),
  ('b0000000-0000-4000-8000-000000000023', 'c0000000-0000-4000-8000-000000000003', 'Night Auditor',
   'Night shift at our Prishtina partner hotel.', 'Pristina', null, null, null, 800, 'Full-time',
   'On-site', 'open', 'Services', now() - interval '1 day'),
  ('b0000000-0000-4000-8000-000000000024', 'c0000000-0000-4000-8000-000000000002', 'Order Picker',
   'Picking and packing in our partner depot.', 'Skopje, North Macedonia', null, null, null, 1000,
   'Full-time', 'On-site', 'open', 'Transport', now() - interval '3 days');

-- Applications, created as "applied" (which notifies each company) and then moved on by the
-- companies (which notifies each worker).
insert into public.applications (job_id, user_id, company_id, created_at)
select a.job::uuid, a.worker::uuid, j.company_id, now() - a.age
  from (values
    ('b0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001', interval '12 days'),
    ('b0000000-0000-4000-8000-000000000014', 'a0000000-0000-4000-8000-000000000001', interval '3 days'),
    ('b0000000-0000-4000-8000-000000000008', 'a0000000-0000-4000-8000-000000000002', interval '11 days'),
    ('b0000000-0000-4000-8000-000000000004', 'a0000000-0000-4000-8000-000000000002', interval '2 days'),
    ('b0000000-0000-4000-8000-000000000014', 'a0000000-0000-4000-8000-000000000003', interval '10 days'),
    ('b0000000-0000-4000-8000-000000000018', 'a0000000-0000-4000-8000-000000000003', interval '9 days'),
    ('b0000000-0000-4000-8000-000000000009', 'a0000000-0000-4000-8000-000000000004', interval '8 days'),
    ('b0000000-0000-4000-8000-000000000005', 'a0000000-0000-4000-8000-000000000004', interval '7 days'),
    ('b0000000-0000-4000-8000-000000000018', 'a0000000-0000-4000-8000-000000000005', interval '6 days'),
    ('b0000000-0000-4000-8000-000000000019', 'a0000000-0000-4000-8000-000000000005', interval '1 day'),
    ('b0000000-0000-4000-8000-000000000003', 'a0000000-0000-4000-8000-000000000006', interval '5 days')
  ) as a (job, worker, age)
  join public.jobs j on j.id = a.job::uuid;

update public.applications a
   set status = s.status, updated_at = now() - s.age
  from (values
    ('b0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001', 'interview', interval '9 days'),
    ('b0000000-0000-4000-8000-000000000008', 'a0000000-0000-4000-8000-000000000002', 'offer', interval '4 days'),
    ('b0000000-0000-4000-8000-000000000014', 'a0000000-0000-4000-8000-000000000003', 'interview', interval '8 days'),
    ('b0000000-0000-4000-8000-000000000018', 'a0000000-0000-4000-8000-000000000003', 'rejected', interval '5 days'),
    ('b0000000-0000-4000-8000-000000000009', 'a0000000-0000-4000-8000-000000000004', 'interview', interval '3 days'),
    ('b0000000-0000-4000-8000-000000000005', 'a0000000-0000-4000-8000-000000000004', 'rejected', interval '2 days'),
    ('b0000000-0000-4000-8000-000000000018', 'a0000000-0000-4000-8000-000000000005', 'offer', interval '1 day')
  ) as s (job, worker, status, age)
 where a.job_id = s.job::uuid and a.user_id = s.worker::uuid;

-- Conversations, in the order they happened. Dardania, Alpine, Bosphorus and Thames wrote first;
-- Jonas Weber (interview at Alpine) has not been written to, so he cannot write yet.
insert into public.messages (sender_id, receiver_id, content, type, is_read, created_at)
values
  ('c0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001',
   'Hello Arta, thanks for applying. Could you come in for an interview on Monday at 10:00?', 'text', true, now() - interval '9 days'),
  ('a0000000-0000-4000-8000-000000000001', 'c0000000-0000-4000-8000-000000000001',
   'Good morning, Monday at 10:00 works for me. Should I bring my certificates?', 'text', true, now() - interval '9 days' + interval '2 hours'),
  ('c0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001',
   'Yes please, the originals. See you then!', 'text', true, now() - interval '9 days' + interval '3 hours'),
  ('c0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001',
   'Here is the site plan for the visit.', 'file', false, now() - interval '1 day'),
  ('c0000000-0000-4000-8000-000000000002', 'a0000000-0000-4000-8000-000000000002',
   'Blerim, we would like to offer you the long-haul position. Details attached.', 'text', true, now() - interval '4 days'),
  ('a0000000-0000-4000-8000-000000000002', 'c0000000-0000-4000-8000-000000000002',
   'Thank you! When would the first route start?', 'text', false, now() - interval '3 days'),
  ('a0000000-0000-4000-8000-000000000002', 'c0000000-0000-4000-8000-000000000002',
   'I can also do the Vienna run if needed.', 'text', false, now() - interval '3 days' + interval '5 minutes'),
  ('c0000000-0000-4000-8000-000000000003', 'a0000000-0000-4000-8000-000000000003',
   'Elif, our head chef would like to meet you. Are you free this Thursday?', 'text', false, now() - interval '8 days'),
  ('c0000000-0000-4000-8000-000000000004', 'a0000000-0000-4000-8000-000000000005',
   'Congratulations Mira! We can sponsor your visa. Let us talk about the start date.', 'text', false, now() - interval '1 day'),
  ('c0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000006',
   'Hi Dren, we saw your profile. Would you consider full-time work in Peja?', 'text', true, now() - interval '4 days'),
  ('a0000000-0000-4000-8000-000000000006', 'c0000000-0000-4000-8000-000000000001',
   'Yes, I would be interested.', 'text', true, now() - interval '4 days' + interval '1 hour');

-- Bookmarks.
insert into public.saved_jobs (user_id, job_id, created_at)
values
  ('a0000000-0000-4000-8000-000000000001', 'b0000000-0000-4000-8000-000000000002', now() - interval '6 days'),
  ('a0000000-0000-4000-8000-000000000001', 'b0000000-0000-4000-8000-000000000006', now() - interval '30 days'),
  ('a0000000-0000-4000-8000-000000000002', 'b0000000-0000-4000-8000-000000000010', now() - interval '3 days'),
  ('a0000000-0000-4000-8000-000000000004', 'b0000000-0000-4000-8000-000000000020', now() - interval '2 days'),
  ('a0000000-0000-4000-8000-000000000005', 'b0000000-0000-4000-8000-000000000019', now() - interval '1 day');

insert into public.saved_workers (company_id, worker_id, created_at)
values
  ('c0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000001', now() - interval '9 days'),
  ('c0000000-0000-4000-8000-000000000001', 'a0000000-0000-4000-8000-000000000006', now() - interval '4 days'),
  ('c0000000-0000-4000-8000-000000000002', 'a0000000-0000-4000-8000-000000000004', now() - interval '3 days'),
  ('c0000000-0000-4000-8000-000000000004', 'a0000000-0000-4000-8000-000000000005', now() - interval '2 days');

-- Notifications of the kinds no trigger writes: an account verification (from the platform,
-- shown with its own actor), new jobs for workers, and a general welcome.
insert into public.notifications (user_id, from_user, type, content, payload, created_at,
                                  display_actor_name)
values
  ('c0000000-0000-4000-8000-000000000001', null, 'verification_status_changed',
   'Your company registration document was verified.', '{"status": "verified"}', now() - interval '20 days',
   'Talvine Team'),
  ('c0000000-0000-4000-8000-000000000004', null, 'verification_status_changed',
   'Please upload your registration document to get verified.', '{"status": "pending"}', now() - interval '9 days',
   'Talvine Team'),
  ('a0000000-0000-4000-8000-000000000001', 'c0000000-0000-4000-8000-000000000001', 'job_published',
   'Dardania Build posted: Apprentice Carpenter', '{"company_id": "c0000000-0000-4000-8000-000000000001", "job_title": "Apprentice Carpenter"}',
   now() - interval '2 days', null),
  ('a0000000-0000-4000-8000-000000000006', 'c0000000-0000-4000-8000-000000000003', 'job_published',
   'Bosphorus Hotels posted: Night Auditor', '{"company_id": "c0000000-0000-4000-8000-000000000003", "job_title": "Night Auditor"}',
   now() - interval '1 day', null),
  ('a0000000-0000-4000-8000-000000000003', null, 'general',
   'Welcome to Talvine! Complete your profile to be found by more companies.', '{}', now() - interval '40 days',
   null);

-- Older notifications have been read.
update public.notifications set is_read = true where created_at < now() - interval '7 days';
update public.notifications n set is_read = true
  from public.messages m
 where n.type = 'message_received' and m.is_read
   and n.user_id = m.receiver_id and n.from_user = m.sender_id and n.created_at = m.created_at;
