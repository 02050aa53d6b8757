-- One profile value, two column names. The profile editors write expected_salary,
-- is_open_to_work, driving_licenses, qualities, portfolio_links, industry, website,
-- criminal_record_url and registration_doc_url; the profile reader takes salary_expectation,
-- open_to_work, driving_license, personal_qualities, the "links" member of portfolio,
-- company_industry, company_website, criminal_record_doc_url and company_reg_doc_url (some of them
-- only as fallbacks). Before every write this trigger makes each pair equal again, so that what an
-- editor writes is what the reader reads back, whichever name a write used:
--  * insert: the editor's name wins when it holds a value, else it takes the reader's value;
--  * update: the name the statement changed wins (the editor's when both changed).

-- The portfolio as an object: stored objects as they are, JSON text of an object decoded, anything
-- else an empty object.
create function private.portfolio_object(value jsonb) returns jsonb
language plpgsql immutable set search_path = ''
as $$
declare
  decoded jsonb;
begin
  if jsonb_typeof(value) = 'object' then
    return value;
  end if;
  if jsonb_typeof(value) = 'string' then
    begin
      decoded := (value #>> '{}')::jsonb;
    exception when others then
      decoded := null;
    end;
    if jsonb_typeof(decoded) = 'object' then
      return decoded;
    end if;
  end if;
  return '{}'::jsonb;
end
$$;

create function private.sync_profile_column_names() returns trigger
language plpgsql set search_path = ''
as $$
declare
  n jsonb := to_jsonb(new);
  o jsonb := case when tg_op = 'UPDATE' then to_jsonb(old) end;
  patch jsonb := '{}'::jsonb;
  pair record;
  links jsonb;
begin
  for pair in
    select * from (values
      ('expected_salary', 'salary_expectation'),
      ('is_open_to_work', 'open_to_work'),
      ('driving_licenses', 'driving_license'),
      ('qualities', 'personal_qualities'),
      ('industry', 'company_industry'),
      ('website', 'company_website'),
      ('criminal_record_url', 'criminal_record_doc_url'),
      ('registration_doc_url', 'company_reg_doc_url')
    ) as names (written, read)
  loop
    if tg_op = 'INSERT' then
      if jsonb_typeof(n -> pair.written) <> 'null' then
        patch := patch || jsonb_build_object(pair.read, n -> pair.written);
      else
        patch := patch || jsonb_build_object(pair.written, n -> pair.read);
      end if;
    elsif (n -> pair.written) is distinct from (o -> pair.written) then
      patch := patch || jsonb_build_object(pair.read, n -> pair.written);
    elsif (n -> pair.read) is distinct from (o -> pair.read) then
      patch := patch || jsonb_build_object(pair.written, n -> pair.read);
    end if;
  end loop;

  -- portfolio_links is the "links" member of the portfolio object.
  if (tg_op = 'INSERT' and new.portfolio_links is not null)
     or (tg_op = 'UPDATE' and new.portfolio_links is distinct from old.portfolio_links) then
    patch := patch || jsonb_build_object('portfolio',
      private.portfolio_object(new.portfolio) || jsonb_build_object('links', new.portfolio_links));
  elsif tg_op = 'INSERT' or new.portfolio is distinct from old.portfolio then
    links := private.portfolio_object(new.portfolio) -> 'links';
    patch := patch || jsonb_build_object('portfolio_links',
      case when jsonb_typeof(links) = 'array' then links end);
  end if;

  new := jsonb_populate_record(new, patch);
  return new;
end
$$;

create trigger users_sync_profile_column_names before insert or update on public.users
  for each row execute function private.sync_profile_column_names();
