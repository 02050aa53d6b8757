-- The logic of the edge functions company-talent-workers, company-applicant-detail and
-- company-worker-profile-detail. They run with the caller's rights (SECURITY INVOKER): a company
-- sees workers' full profiles only through private.worker_profiles below. A refusal raises SQLSTATE
-- PTxyz (xyz = the HTTP status) with the message that the server answers as {"error": message}.

create schema if not exists edge;
grant usage on schema edge to authenticated, service_role;

-- The full profiles that the calling account may read as a company: every worker's, and the
-- profile of anyone who applied to one of its jobs. Nobody else sees a row here.
create view private.worker_profiles with (security_barrier) as
select u.*
  from public.users u
 where private.current_user_role() = 'company'
   and (u.role = 'worker'
        or exists (select 1 from public.applications a
                    where a.user_id = u.id and a.company_id = auth.uid()));
revoke all on private.worker_profiles from public;
grant select on private.worker_profiles to authenticated, service_role;

create function edge.require_company() returns void
language plpgsql stable set search_path = ''
as $$
begin
  if auth.uid() is null then
    raise exception using errcode = 'PT401', message = 'Authentication required';
  end if;
  if private.current_user_role() is distinct from 'company' then
    raise exception using errcode = 'PT403', message = 'Company role required';
  end if;
end
$$;

-- A uuid member of the request body, or a PT400 refusal naming it.
create function edge.uuid_member(payload jsonb, name text) returns uuid
language plpgsql immutable set search_path = ''
as $$
declare
  value text := case when jsonb_typeof(payload) = 'object' and jsonb_typeof(payload -> name) = 'string'
                     then btrim(payload ->> name) end;
begin
  if value is null or value = '' then
    raise exception using errcode = 'PT400', message = name || ' is required';
  end if;
  begin
    return value::uuid;
  exception when invalid_text_representation then
    raise exception using errcode = 'PT400', message = name || ' is not a valid id';
  end;
end
$$;

-- The documents of a profile: one entry per document address the worker has linked. The stored
-- address is served as it is (there are no signed addresses here).
create function edge.profile_documents(profile private.worker_profiles) returns jsonb
language sql stable set search_path = ''
as $$
  select coalesce(jsonb_agg(jsonb_build_object(
           'type', d.type,
           'label', d.label,
           'signed_url', null,
           'legacy_url', btrim(d.url),
           'available', true) order by d.position), '[]'::jsonb)
    from (values
      (1, 'cv', 'CV / Resume', profile.cv_url),
      (2, 'passport', 'Passport', profile.passport_url),
      (3, 'id_card', 'ID Card', profile.id_card_url),
      (4, 'birth_certificate', 'Birth Certificate', profile.birth_cert_url),
      (5, 'criminal_record', 'Criminal Record', profile.criminal_record_url),
      (6, 'school_diploma', 'School Diploma', profile.school_diploma_url)
    ) as d (position, type, label, url)
   where nullif(btrim(d.url), '') is not null
$$;

-- Text that contains the needle, compared without regard to case; a blank needle matches all.
create function edge.contains(haystack text, needle text) returns boolean
language sql immutable set search_path = ''
as $$
  select coalesce(btrim(needle), '') = ''
      or strpos(lower(coalesce(haystack, '')), lower(btrim(needle))) > 0
$$;

-- A one-choice filter: matches when the choice is blank or the "any" word, else when the value
-- equals it without regard to case and surrounding blanks.
create function edge.choice_matches(value text, choice text, any_word text) returns boolean
language sql immutable set search_path = ''
as $$
  select coalesce(btrim(choice), '') in ('', any_word)
      or lower(btrim(coalesce(value, ''))) = lower(btrim(choice))
$$;

-- Body: {"search": text, "savedOnly": boolean, "filters": {"search", "gender", "profession",
-- "country", "city", "experience", "availability", "employmentTypes"}}. Reply: {"items": [worker
-- profile, ...]}, open-to-work workers first, then the most recently updated.
--  * search: in the name, profession, skills, city or country;
--  * profession, country, city: contained in that column;
--  * gender ("Any" for all), experience ("Any Experience") and availability ("Any Time"): equal to
--    gender, experience_level and availability;
--  * employmentTypes: any of them among the worker's employment types, location preference or
--    availability;
--  * savedOnly: only the workers that the company saved.
create function edge.company_talent_workers(payload jsonb) returns jsonb
language plpgsql stable security invoker set search_path = ''
as $$
declare
  body jsonb := case when jsonb_typeof(payload) = 'object' then payload else '{}'::jsonb end;
  filters jsonb := case when jsonb_typeof(body -> 'filters') = 'object' then body -> 'filters'
                        else '{}'::jsonb end;
  search text := coalesce(case when jsonb_typeof(body -> 'search') = 'string' then body ->> 'search' end,
                          case when jsonb_typeof(filters -> 'search') = 'string' then filters ->> 'search' end);
  saved_only boolean := coalesce(case when jsonb_typeof(body -> 'savedOnly') = 'boolean'
                                      then (body -> 'savedOnly')::boolean end, false);
  wanted_types text[] := (select coalesce(array_agg(lower(btrim(t))), '{}')
                            from unnest(private.text_list(filters -> 'employmentTypes')) t);
  items jsonb;
begin
  perform edge.require_company();
  select coalesce(jsonb_agg(to_jsonb(w) order by w.open_to_work desc, w.updated_at desc, w.id), '[]'::jsonb)
    into items
    from private.worker_profiles w
   where w.role = 'worker'
     and (not saved_only or exists (select 1 from public.saved_workers s
                                     where s.company_id = auth.uid() and s.worker_id = w.id))
     and (edge.contains(w.full_name, search) or edge.contains(w.profession, search)
          or edge.contains(w.skills, search) or edge.contains(w.city, search)
          or edge.contains(w.country, search))
     and edge.contains(w.profession, filters ->> 'profession')
     and edge.contains(w.country, filters ->> 'country')
     and edge.contains(w.city, filters ->> 'city')
     and edge.choice_matches(w.gender, filters ->> 'gender', 'Any')
     and edge.choice_matches(w.experience_level, filters ->> 'experience', 'Any Experience')
     and edge.choice_matches(w.availability, filters ->> 'availability', 'Any Time')
     and (cardinality(wanted_types) = 0
          or exists (select 1
                       from unnest(private.text_list(w.employment_type)
                                   || array[w.location_pref, w.availability]) have
                      where lower(btrim(have)) = any (wanted_types)));
  return jsonb_build_object('items', items);
end
$$;

-- Body: {"applicationId": id}. Reply: {"application": {..., "jobs": {...}}, "worker_profile":
-- {...}, "documents": [...]} for an application to one of the caller's jobs.
create function edge.company_applicant_detail(payload jsonb) returns jsonb
language plpgsql stable security invoker set search_path = ''
as $$
declare
  application_id uuid;
  application jsonb;
  worker private.worker_profiles;
begin
  perform edge.require_company();
  application_id := edge.uuid_member(payload, 'applicationId');
  select to_jsonb(a) || jsonb_build_object('jobs', to_jsonb(j))
    into application
    from public.applications a
    left join public.jobs j on j.id = a.job_id
   where a.id = application_id and a.company_id = auth.uid();
  if application is null then
    raise exception using errcode = 'PT404', message = 'Application not found';
  end if;
  select w.* into worker from private.worker_profiles w where w.id = (application ->> 'user_id')::uuid;
  return jsonb_build_object(
    'application', application,
    'worker_profile', case when worker.id is null then '{}'::jsonb else to_jsonb(worker) end,
    'documents', case when worker.id is null then '[]'::jsonb else edge.profile_documents(worker) end);
end
$$;

-- Body: {"workerId": id}. Reply: {"worker_profile": {...}, "documents": [...]}.
create function edge.company_worker_profile_detail(payload jsonb) returns jsonb
language plpgsql stable security invoker set search_path = ''
as $$
declare
  worker_id uuid;
  worker private.worker_profiles;
begin
  perform edge.require_company();
  worker_id := edge.uuid_member(payload, 'workerId');
  select w.* into worker from private.worker_profiles w where w.id = worker_id;
  if worker.id is null then
    raise exception using errcode = 'PT404', message = 'Worker not found';
  end if;
  return jsonb_build_object('worker_profile', to_jsonb(worker),
                            'documents', edge.profile_documents(worker));
end
$$;

revoke all on all functions in schema edge from public;
grant execute on all functions in schema edge to authenticated, service_role;
