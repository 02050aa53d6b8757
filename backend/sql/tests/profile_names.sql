-- What a profile editor writes under its column names is what the profile reader finds under its
-- own, and the other way round, for updates through the owner's rights and for inserts.
\ir helpers.psql

select pg_temp.make_account('worker', 'worker');

-- The users row of the worker as jsonb.
create function pg_temp.row_of(fixture text) returns jsonb
language sql as $$
  select to_jsonb(u) from public.users u where u.id = pg_temp.id(fixture)
$$;

create temp table pairs (what text, written text, read text, value jsonb, other jsonb);
insert into pairs values
  ('salary', 'expected_salary', 'salary_expectation', '2500', '3100'),
  ('open to work', 'is_open_to_work', 'open_to_work', 'true', 'false'),
  ('driving licences', 'driving_licenses', 'driving_license', '["B", "C"]', '["CE"]'),
  ('qualities', 'qualities', 'personal_qualities', '["Calm"]', '["Quick"]'),
  ('industry', 'industry', 'company_industry', '"Construction"', '"Transport"'),
  ('website', 'website', 'company_website', '"https://a.example"', '"https://b.example"'),
  ('criminal record', 'criminal_record_url', 'criminal_record_doc_url', '"https://c.example/r.pdf"', '"https://c.example/s.pdf"'),
  ('registration document', 'registration_doc_url', 'company_reg_doc_url', '"https://d.example/r.pdf"', '"https://d.example/s.pdf"');

-- Each way for every pair: a write under one name shows under both, also when cleared.
do $$
declare
  p record;
  w uuid := pg_temp.id('worker');
  patch_sql text;
  got jsonb;
  step record;
begin
  for p in select * from pairs loop
    for step in select * from (values (p.written, p.value), (p.read, p.other), (p.written, 'null'::jsonb)) s (col, val) loop
      -- Booleans are never null in the reader's column; a cleared flag is written as false.
      if step.val = 'null'::jsonb and p.read = 'open_to_work' then
        step.val := 'false'::jsonb;
      end if;
      patch_sql := format('update public.users set %I = (jsonb_populate_record(null::public.users, %L::jsonb)).%I where id = %L',
                          step.col, jsonb_build_object(step.col, step.val), step.col, w);
      perform pg_temp.as_actor('worker', patch_sql);
      got := pg_temp.row_of('worker');
      if got -> p.written is distinct from step.val or got -> p.read is distinct from step.val then
        raise exception '% written as % = %: the row holds % = % and % = %', p.what, step.col, step.val,
          p.written, got -> p.written, p.read, got -> p.read;
      end if;
    end loop;
  end loop;
end
$$;

-- One statement writing both names: the editor's name wins.
update public.users set expected_salary = 100, salary_expectation = 200 where id = pg_temp.id('worker');
select pg_temp.check('both names written',
  (select jsonb_build_array(expected_salary, salary_expectation) from public.users where id = pg_temp.id('worker')),
  '[100, 100]'::jsonb);

-- Portfolio links are the "links" member of the portfolio; its other members stay.
update public.users set portfolio = '{"about": "Welding", "headline": "Welder", "projects": [{"title": "Bridge"}]}'
 where id = pg_temp.id('worker');
select pg_temp.check('portfolio without links',
  (select portfolio_links from public.users where id = pg_temp.id('worker')), null::jsonb);
select pg_temp.as_actor('worker',
  'update public.users set portfolio_links = ''["https://one.example", "https://two.example"]'' where id = {worker}');
select pg_temp.check('portfolio after writing the links',
  (select portfolio from public.users where id = pg_temp.id('worker')),
  '{"about": "Welding", "headline": "Welder", "projects": [{"title": "Bridge"}], "links": ["https://one.example", "https://two.example"]}'::jsonb);
update public.users set portfolio = '{"links": ["https://three.example"]}' where id = pg_temp.id('worker');
select pg_temp.check('links after writing the portfolio',
  (select portfolio_links from public.users where id = pg_temp.id('worker')), '["https://three.example"]'::jsonb);
-- A portfolio stored as JSON text of an object is read as that object.
update public.users set portfolio = to_jsonb('{"about": "Text form", "links": ["https://t.example"]}'::text)
 where id = pg_temp.id('worker');
select pg_temp.check('links of a portfolio stored as text',
  (select portfolio_links from public.users where id = pg_temp.id('worker')), '["https://t.example"]'::jsonb);
update public.users set portfolio_links = '["https://u.example"]' where id = pg_temp.id('worker');
select pg_temp.check('portfolio stored as text after writing the links',
  (select portfolio from public.users where id = pg_temp.id('worker')),
  '{"about": "Text form", "links": ["https://u.example"]}'::jsonb);

-- Inserts: whichever name the new row fills, both hold it.
select pg_temp.make_account('editor_names', 'worker', '{"expected_salary": 1800, "is_open_to_work": true, "qualities": ["Kind"], "portfolio_links": ["https://e.example"]}');
select pg_temp.make_account('reader_names', 'worker', '{"salary_expectation": 900, "open_to_work": true, "personal_qualities": ["Neat"], "portfolio": {"links": ["https://r.example"]}}');
select pg_temp.check('insert with the editor''s names',
  (select jsonb_build_array(salary_expectation, open_to_work, personal_qualities, portfolio)
     from public.users where id = pg_temp.id('editor_names')),
  '[1800, true, ["Kind"], {"links": ["https://e.example"]}]'::jsonb);
select pg_temp.check('insert with the reader''s names',
  (select jsonb_build_array(expected_salary, is_open_to_work, qualities, portfolio_links)
     from public.users where id = pg_temp.id('reader_names')),
  '[900, true, ["Neat"], ["https://r.example"]]'::jsonb);

-- The first row the app upserts for a new account gets both flags false.
select pg_temp.make_account('fresh', null);
select pg_temp.as_actor('fresh',
  'insert into public.users (id, email, full_name, avatar_url, role, updated_at) values ({fresh}, ''f@x'', ''F'', null, null, now()) on conflict (id) do update set full_name = excluded.full_name');
select pg_temp.check('fresh row flags',
  (select jsonb_build_array(open_to_work, is_open_to_work, actively_hiring) from public.users where id = pg_temp.id('fresh')),
  '[false, false, false]'::jsonb);

-- Public profiles show the reader's names of what an editor wrote.
select pg_temp.as_actor('worker', 'update public.users set industry = ''Health'', website = ''https://w.example'' where id = {worker}');
select pg_temp.check('public profile of an edit',
  pg_temp.value_as('anon', 'select jsonb_build_array(industry, company_industry, website, company_website) from public.public_profiles where id = {worker}'),
  '["Health", "Health", "https://w.example", "https://w.example"]'::jsonb);

rollback;
