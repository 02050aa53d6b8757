-- The sign-in service's own state: sessions with their refresh tokens, PKCE flows, one-time
-- recovery tokens and the local mail outbox. Only the server (as the bootstrap user) reads and
-- writes these tables; no API role has any right on them. Tokens and codes are kept as SHA-256
-- hashes, never in clear.

create table auth.sessions (
    id uuid primary key default gen_random_uuid(),
    user_id uuid not null references auth.users (id) on delete cascade,
    -- how the session was opened: 'oauth', 'password' or 'otp' (a recovery link)
    amr_method text not null,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now()
);
create index sessions_user_id_idx on auth.sessions (user_id);

create table auth.refresh_tokens (
    id bigserial primary key,
    token_hash text not null unique,
    session_id uuid not null references auth.sessions (id) on delete cascade,
    -- the token this one replaced (its hash), null for a session's first token
    parent_hash text,
    revoked boolean not null default false,
    created_at timestamptz not null default now(),
    -- when this token was exchanged for its successor
    rotated_at timestamptz
);
create index refresh_tokens_session_id_idx on auth.refresh_tokens (session_id);

create table auth.flow_state (
    id uuid primary key default gen_random_uuid(),
    user_id uuid references auth.users (id) on delete cascade,
    auth_code_hash text unique,
    code_challenge text not null,
    code_challenge_method text not null check (code_challenge_method in ('s256', 'plain')),
    -- 'google' for a sign-in, 'recovery' for a password reset
    authentication_method text not null,
    redirect_to text,
    created_at timestamptz not null default now(),
    auth_code_issued_at timestamptz
);

create table auth.one_time_tokens (
    id bigserial primary key,
    user_id uuid not null references auth.users (id) on delete cascade,
    token_hash text not null unique,
    token_type text not null check (token_type in ('recovery')),
    flow_state_id uuid references auth.flow_state (id) on delete cascade,
    redirect_to text,
    created_at timestamptz not null default now(),
    used_at timestamptz
);

-- Mail the service "sends": kept here for the developer and tests to read.
create table auth.mail_outbox (
    id bigserial primary key,
    recipient text not null,
    subject text not null,
    body text not null,
    link text,
    created_at timestamptz not null default now()
);
create index mail_outbox_recipient_idx on auth.mail_outbox (lower(recipient), id);

revoke all on auth.sessions, auth.refresh_tokens, auth.flow_state, auth.one_time_tokens, auth.mail_outbox
    from public, anon, authenticated, service_role;
revoke all on sequence auth.refresh_tokens_id_seq, auth.one_time_tokens_id_seq, auth.mail_outbox_id_seq
    from public, anon, authenticated, service_role;

-- Password checks for the server (pgcrypto lives in the extensions schema).

create function auth.server_password_matches(p_user_id uuid, p_password text)
returns boolean
language sql stable
set search_path = public, extensions, pg_catalog
as $$
    select coalesce(u.encrypted_password <> '' and u.encrypted_password = crypt(p_password, u.encrypted_password), false)
    from auth.users u
    where u.id = p_user_id
$$;

create function auth.server_hash_password(p_password text)
returns text
language sql volatile
set search_path = public, extensions, pg_catalog
as $$
    select crypt(p_password, gen_salt('bf'))
$$;

revoke all on function auth.server_password_matches(uuid, text), auth.server_hash_password(text)
    from public, anon, authenticated, service_role;
