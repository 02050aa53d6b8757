-- The logic of the edge functions: who may call them, what the talent search finds and the shape
-- of the three replies.
\ir helpers.psql

select pg_temp.make_account('company', 'company');
select pg_temp.make_account('company2', 'company');
select pg_temp.make_account('welder', 'worker', jsonb_build_object(
  'full_name', 'Qzx Welder', 'profession', 'Welder', 'skills', 'MIG, TIG', 'city', 'Prizren',
  'country', 'Kosovo', 'gender', 'female', 'experience_level', 'Mid-level', 'availability', 'Immediate',
  'location_pref', 'On-site', 'employment_type', '["Full-time", "Contract"]', 'is_open_to_work', true,
  'phone', '+383 1', 'cv_url', 'https://files.example/cv.pdf', 'passport_url', '  https://files.example/p.pdf ',
  'id_card_url', '   '));
select pg_temp.make_account('driver', 'worker', jsonb_build_object(
  'full_name', 'Qzx Driver', 'profession', 'Truck Driver', 'skills', 'CE licence', 'city', 'Berlin',
  'country', 'Germany', 'gender', 'Male', 'experience_level', 'Senior', 'availability', 'Full-time',
  'location_pref', 'Remote', 'employment_type', 'Freelance, Part-time', 'is_open_to_work', false));
select pg_temp.make_account('applicant', null, '{"full_name": "Qzx Applicant"}');
select pg_temp.make_account('qzx_company', 'company', '{"full_name": "Qzx Company"}');
select pg_temp.make_job('job', 'company');

insert into public.saved_workers (company_id, worker_id) values (pg_temp.id('company'), pg_temp.id('driver'));
select pg_temp.make_row('application', 'applications', jsonb_build_object(
  'job_id', pg_temp.id('job'), 'user_id', pg_temp.id('welder'), 'company_id', pg_temp.id('company')));
select pg_temp.make_row('roleless_application', 'applications', jsonb_build_object(
  'job_id', pg_temp.id('job'), 'user_id', pg_temp.id('applicant'), 'company_id', pg_temp.id('company')));

-- The fixture workers (by fixture name, in reply order) that a talent search finds. The searches
-- all carry "Qzx" so that other accounts in the database do not take part.
create function pg_temp.talent(actor text, body jsonb) returns text[]
language sql as $$
  select coalesce(array_agg(f.name order by i.ord), '{}')
    from jsonb_array_elements(pg_temp.value_as(actor,
           format('select edge.company_talent_workers(%L::jsonb)', body)) -> 'items')
         with ordinality as i (item, ord)
    join fixture_ids f on f.id = (i.item ->> 'id')::uuid
$$;

create temp table searches (what text, body jsonb, expected text[]);
insert into searches values
  ('search alone', '{"search": "qzx"}', '{welder,driver}'),
  ('search by profession', '{"search": "Qzx", "filters": {"profession": "driver"}}', '{driver}'),
  ('search by skill', '{"search": "tig", "filters": {"city": "prizren"}}', '{welder}'),
  ('city', '{"search": "Qzx", "filters": {"city": "berl"}}', '{driver}'),
  ('country', '{"search": "Qzx", "filters": {"country": "KOSOVO"}}', '{welder}'),
  ('gender any', '{"search": "Qzx", "filters": {"gender": "Any"}}', '{welder,driver}'),
  ('gender', '{"search": "Qzx", "filters": {"gender": "male"}}', '{driver}'),
  ('experience any', '{"search": "Qzx", "filters": {"experience": "Any Experience"}}', '{welder,driver}'),
  ('experience', '{"search": "Qzx", "filters": {"experience": "Mid-level"}}', '{welder}'),
  ('availability', '{"search": "Qzx", "filters": {"availability": "Full-time"}}', '{driver}'),
  ('availability any', '{"search": "Qzx", "filters": {"availability": "Any Time"}}', '{welder,driver}'),
  ('employment type from a list column', '{"search": "Qzx", "filters": {"employmentTypes": ["Contract"]}}', '{welder}'),
  ('employment type from a text column', '{"search": "Qzx", "filters": {"employmentTypes": ["Part-time"]}}', '{driver}'),
  ('employment type matching the location preference', '{"search": "Qzx", "filters": {"employmentTypes": ["Remote"]}}', '{driver}'),
  ('any of several employment types', '{"search": "Qzx", "filters": {"employmentTypes": ["Hybrid", "On-site", "Freelance"]}}', '{welder,driver}'),
  ('no match', '{"search": "Qzx", "filters": {"city": "Nowhere"}}', '{}'),
  ('saved only', '{"search": "Qzx", "savedOnly": true}', '{driver}'),
  ('search text that looks like a pattern', '{"search": "%"}', '{}');

do $$
declare
  s record;
  got text[];
begin
  for s in select * from searches loop
    got := pg_temp.talent('company', s.body);
    if got is distinct from s.expected then
      raise exception 'talent search "%": expected %, got %', s.what, s.expected, got;
    end if;
  end loop;
end
$$;

select pg_temp.check('a body that is not an object searches without conditions',
  jsonb_typeof(pg_temp.value_as('company', 'select edge.company_talent_workers(''[1, 2]'') -> ''items''')),
  'array');

-- Only workers are listed (not the applicant without a role, nor companies), with their full
-- profile columns.
select pg_temp.check('talent items',
  (select array_agg(i ->> 'full_name' order by i ->> 'full_name')
     from jsonb_array_elements(pg_temp.value_as('company',
            'select edge.company_talent_workers(''{"search": "qzx"}'')') -> 'items') i),
  array['Qzx Driver', 'Qzx Welder']);
select pg_temp.check('talent item columns',
  (select array_agg(k order by k) from jsonb_object_keys(
     pg_temp.value_as('company', 'select edge.company_talent_workers(''{"search": "qzx welder"}'')')
       -> 'items' -> 0) k
    where k in ('id', 'full_name', 'salary_expectation', 'open_to_work', 'languages', 'portfolio', 'cv_url')),
  array['cv_url', 'full_name', 'id', 'languages', 'open_to_work', 'portfolio', 'salary_expectation']);

-- Callers and requests that are refused, with the HTTP status in the SQLSTATE.
insert into cases (what, actor, statement, expected) values
  ('talent search by a worker', 'welder', 'select edge.company_talent_workers(''{}'')', 'error:PT403: Company role required'),
  ('talent search without a role', 'applicant', 'select edge.company_talent_workers(''{}'')', 'error:PT403: Company role required'),
  ('talent search anonymously', 'anon', 'select edge.company_talent_workers(''{}'')', 'denied'),
  ('applicant detail by a worker', 'welder',
   'select edge.company_applicant_detail(jsonb_build_object(''applicationId'', {application}))', 'error:PT403: Company role required'),
  ('applicant detail of another company''s application', 'company2',
   'select edge.company_applicant_detail(jsonb_build_object(''applicationId'', {application}))', 'error:PT404: Application not found'),
  ('applicant detail without an id', 'company',
   'select edge.company_applicant_detail(''{}'')', 'error:PT400: applicationId is required'),
  ('applicant detail with a blank id', 'company',
   'select edge.company_applicant_detail(''{"applicationId": "  "}'')', 'error:PT400: applicationId is required'),
  ('applicant detail with a malformed id', 'company',
   'select edge.company_applicant_detail(''{"applicationId": "1 or 1=1"}'')', 'error:PT400: applicationId is not a valid id'),
  ('worker detail of a company', 'company',
   'select edge.company_worker_profile_detail(jsonb_build_object(''workerId'', {qzx_company}))', 'error:PT404: Worker not found'),
  ('worker detail of another company''s applicant without a role', 'company2',
   'select edge.company_worker_profile_detail(jsonb_build_object(''workerId'', {applicant}))', 'error:PT404: Worker not found'),
  ('worker detail by a worker', 'driver',
   'select edge.company_worker_profile_detail(jsonb_build_object(''workerId'', {welder}))', 'error:PT403: Company role required'),
  ('worker detail with a number as id', 'company',
   'select edge.company_worker_profile_detail(''{"workerId": 7}'')', 'error:PT400: workerId is required');
select pg_temp.run_cases();

-- Applicant detail: the application with its job, the applicant's profile and the documents
-- that have an address (trimmed; blank ones left out).
create temp table reply as
select pg_temp.value_as('company',
  'select edge.company_applicant_detail(jsonb_build_object(''applicationId'', {application}))') as body;
select pg_temp.check('applicant detail members', (select array_agg(k order by k) from reply, jsonb_object_keys(body) k),
  array['application', 'documents', 'worker_profile']);
select pg_temp.check('applicant detail application',
  (select jsonb_build_array(body #>> '{application,id}', body #>> '{application,status}',
                            body #>> '{application,jobs,title}', body #>> '{worker_profile,id}',
                            body #>> '{worker_profile,phone}') from reply),
  jsonb_build_array(pg_temp.id('application'), 'applied', 'Job', pg_temp.id('welder'), '+383 1'));
select pg_temp.check('applicant documents', (select body -> 'documents' from reply),
  '[{"type": "cv", "label": "CV / Resume", "signed_url": null, "legacy_url": "https://files.example/cv.pdf", "available": true},
    {"type": "passport", "label": "Passport", "signed_url": null, "legacy_url": "https://files.example/p.pdf", "available": true}]'::jsonb);
select pg_temp.check('applicant without a role is readable by the company it applied to',
  pg_temp.value_as('company',
    'select edge.company_applicant_detail(jsonb_build_object(''applicationId'', {roleless_application})) #>> ''{worker_profile,full_name}'''),
  '"Qzx Applicant"'::jsonb);

-- Worker profile detail: the profile and its documents; none when nothing is linked.
select pg_temp.check('worker profile detail',
  (select jsonb_build_array(r #>> '{worker_profile,full_name}', jsonb_array_length(r -> 'documents'))
     from pg_temp.value_as('company',
       'select edge.company_worker_profile_detail(jsonb_build_object(''workerId'', {welder}))') r),
  '["Qzx Welder", 2]'::jsonb);
select pg_temp.check('worker without documents',
  pg_temp.value_as('company2',
    'select edge.company_worker_profile_detail(jsonb_build_object(''workerId'', {driver})) -> ''documents'''),
  '[]'::jsonb);

rollback;
