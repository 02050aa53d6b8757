// Runs the official JavaScript client (@supabase/supabase-js, pinned in package.json) against a
// running local backend and checks that what it sends is answered the way it expects.
//
// Environment: TALVINE_BACKEND_URL, TALVINE_ANON_KEY, TALVINE_BACKEND_STATE_DIR (for the signing
// secret: the outbox is read with a service-role key signed here).
// Checks of a service the server does not mount yet are reported as skipped.

import { createClient, FunctionsHttpError } from '@supabase/supabase-js';
import WebSocket from 'ws';
import { createHmac, randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const url = process.env.TALVINE_BACKEND_URL;
const anonKey = process.env.TALVINE_ANON_KEY;
const stateDir = process.env.TALVINE_BACKEND_STATE_DIR;
if (!url || !anonKey || !stateDir) {
  console.error('TALVINE_BACKEND_URL, TALVINE_ANON_KEY and TALVINE_BACKEND_STATE_DIR are required');
  process.exit(2);
}

// The company writes to the worker: not Alpine, where Jonas applied and the conversation must
// stay unwritten for the tests of who may write first.
const WORKER = 'jonas.weber@demo.talvine.local';
const COMPANY = 'bosphorus.hotels@demo.talvine.local';
const REDIRECT = 'http://127.0.0.1:9/auth/callback';

let failures = 0;
let passed = 0;
function check(name, condition, detail) {
  if (condition) {
    passed += 1;
    console.log(`ok    ${name}`);
  } else {
    failures += 1;
    console.log(`FAIL  ${name}${detail === undefined ? '' : ': ' + JSON.stringify(detail)}`);
  }
}
function skip(name, why) {
  console.log(`skip  ${name} (${why})`);
}

function memoryStorage() {
  const items = new Map();
  return {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => { items.set(key, value); },
    removeItem: (key) => { items.delete(key); },
  };
}

function newClient() {
  return createClient(url, anonKey, {
    auth: { flowType: 'pkce', storage: memoryStorage(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false },
    realtime: { transport: WebSocket },
  });
}

function serviceKey() {
  const secret = readFileSync(join(stateDir, 'jwt-secret'), 'utf8').trim();
  const part = (object) => Buffer.from(JSON.stringify(object)).toString('base64url');
  const input = `${part({ alg: 'HS256', typ: 'JWT' })}.${part({ role: 'service_role', iss: 'talvine-local' })}`;
  return `${input}.${createHmac('sha256', secret).update(input).digest('base64url')}`;
}

async function mounted(prefix) {
  const response = await fetch(`${url}${prefix}`, { headers: { apikey: anonKey } });
  const text = await response.text();
  return !(response.status === 404 && text.includes('no Route matched'));
}

// Google sign-in through PKCE, the account picked by login_hint (no consent page).
async function signInWithGoogle(client, email) {
  const { data, error } = await client.auth.signInWithOAuth({
    provider: 'google',
    options: { redirectTo: REDIRECT, skipBrowserRedirect: true, queryParams: { login_hint: email } },
  });
  if (error) throw error;
  const response = await fetch(data.url, { redirect: 'manual' });
  const location = response.headers.get('location') ?? '';
  const code = new URL(location).searchParams.get('code');
  const exchanged = await client.auth.exchangeCodeForSession(code);
  return { authorizeStatus: response.status, location, ...exchanged };
}

function waitFor(predicate, what, ms = 10000) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const tick = () => {
      const value = predicate();
      if (value) return resolve(value);
      if (Date.now() - started > ms) return reject(new Error(`timed out waiting for ${what}`));
      setTimeout(tick, 25);
    };
    tick();
  });
}

async function main() {
  const worker = newClient();
  const company = newClient();

  // --- Auth: PKCE sign-in with login_hint ---
  const events = [];
  worker.auth.onAuthStateChange((event) => events.push(event));
  const signIn = await signInWithGoogle(worker, WORKER);
  check('authorize answers 302 to the redirect with a code', signIn.authorizeStatus === 302 && signIn.location.startsWith(`${REDIRECT}?code=`), signIn.location);
  check('code exchange gives a session', !signIn.error && signIn.data.session?.access_token, signIn.error);
  check('session user is the hinted account', signIn.data.user?.email === WORKER, signIn.data.user?.email);
  check('SIGNED_IN emitted', events.includes('SIGNED_IN'), events);
  const workerId = signIn.data.user.id;
  const { data: userData, error: userError } = await worker.auth.getUser();
  check('getUser reads the signed-in user', !userError && userData.user.id === workerId, userError);
  const refreshed = await worker.auth.refreshSession();
  check('refresh rotates the refresh token', !refreshed.error && refreshed.data.session.refresh_token !== signIn.data.session.refresh_token, refreshed.error);

  const companySignIn = await signInWithGoogle(company, COMPANY);
  check('second account signs in', !companySignIn.error, companySignIn.error);
  const companyId = companySignIn.data.user.id;

  // --- REST ---
  const restMounted = await mounted('/rest/v1/');
  if (!restMounted) {
    skip('REST reads, writes and rpc', '/rest/v1 is not served yet');
  } else {
    // The oldest open jobs are the seeded ones: tests running beside this one add and remove
    // newer jobs of their own.
    const jobs = await worker.from('jobs').select('id,title,status,company_id,created_at').eq('status', 'open').order('created_at', { ascending: true }).limit(5);
    check('open jobs read with filter, order and limit', !jobs.error && jobs.data.length > 0 && jobs.data.length <= 5 && jobs.data.every((j) => j.status === 'open'), jobs.error);
    const jobId = jobs.data?.[0]?.id;

    const embedded = await worker.from('applications').select('id,status,jobs(id,title)').eq('user_id', workerId);
    check('own applications read with the job embedded', !embedded.error && Array.isArray(embedded.data) && embedded.data.every((a) => a.jobs && typeof a.jobs.title === 'string'), embedded.error);

    const filtered = await worker.from('jobs').select('id,title').or('status.eq.open,status.eq.closed').ilike('title', '%').in('status', ['open', 'closed']).range(0, 2);
    check('or / ilike / in / range filters', !filtered.error && filtered.data.length <= 3, filtered.error);

    const single = await worker.from('users').select('id,role').eq('id', workerId).single();
    check('single returns one object', !single.error && single.data?.id === workerId, single.error);
    const noRow = await worker.from('users').select('id').eq('id', randomUUID()).maybeSingle();
    check('maybeSingle without a row returns null', !noRow.error && noRow.data === null, noRow.error);
    const notSingle = await worker.from('users').select('id').eq('id', randomUUID()).single();
    check('single without a row is the PGRST116 error', notSingle.error?.code === 'PGRST116', notSingle.error);

    const ownRow = { id: workerId, email: WORKER };
    const upserted = await worker.from('users').upsert(ownRow, { onConflict: 'id' }).select('id,email');
    check('upsert of the own users row returns it', !upserted.error && upserted.data?.[0]?.id === workerId, upserted.error);
    const again = await worker.from('users').upsert(ownRow, { onConflict: 'id' }).select('id');
    check('a repeated upsert updates instead of conflicting', !again.error && again.data?.length === 1, again.error);

    const saved = await worker.from('saved_jobs').insert({ user_id: workerId, job_id: jobId }).select();
    check('insert returns the new row', !saved.error && saved.data?.[0]?.job_id === jobId, saved.error);
    const twice = await worker.from('saved_jobs').insert({ user_id: workerId, job_id: jobId });
    check('a duplicate insert is the unique violation', twice.error?.code === '23505', twice.error);

    const city = `Prizren ${Date.now()}`;
    const updated = await worker.from('users').update({ city }).eq('id', workerId).select('id,city');
    check('update returns the changed row', !updated.error && updated.data?.[0]?.city === city, updated.error);

    const deleted = await worker.from('saved_jobs').delete().eq('user_id', workerId).eq('job_id', jobId).select();
    check('delete returns the removed row', !deleted.error && deleted.data?.length === 1, deleted.error);

    const refused = await worker.from('jobs').insert({ company_id: companyId, title: 'not mine' });
    check('a refused write carries the row-level rule error', refused.error?.code === '42501', refused.error);

    const rpc = await worker.rpc('list_chat_conversations');
    check('rpc returns a list', !rpc.error && Array.isArray(rpc.data), rpc.error);
  }

  // --- Realtime: INSERT and UPDATE on a filtered channel ---
  const realtimeMounted = await new Promise((resolve) => {
    const socket = new WebSocket(`${url.replace(/^http/, 'ws')}/realtime/v1/websocket?apikey=${anonKey}&vsn=1.0.0`);
    socket.on('open', () => { socket.close(); resolve(true); });
    socket.on('error', () => resolve(false));
  });
  if (!realtimeMounted || !restMounted) {
    skip('realtime INSERT and UPDATE', !realtimeMounted ? '/realtime/v1 is not served yet' : 'changes are made over /rest/v1, not served yet');
  } else {
    const changes = [];
    let status = '';
    const channel = worker
      .channel(`notifications_stream_${workerId}`)
      .on('postgres_changes', { event: '*', schema: 'public', table: 'notifications', filter: `user_id=eq.${workerId}` }, (payload) => changes.push(payload))
      .subscribe((s) => { status = s; });
    await waitFor(() => status === 'SUBSCRIBED', 'the channel to subscribe');
    check('filtered channel subscribed', true);

    const sent = await company.from('messages').insert({ sender_id: companyId, receiver_id: workerId, content: `hello ${Date.now()}` }).select();
    check('company message sent', !sent.error, sent.error);
    const inserted = await waitFor(() => changes.find((c) => c.eventType === 'INSERT'), 'the INSERT change');
    check('INSERT delivered with the new row', inserted.new?.user_id === workerId && inserted.table === 'notifications', inserted);

    const marked = await worker.from('notifications').update({ is_read: true }).eq('id', inserted.new.id);
    check('notification marked read', !marked.error, marked.error);
    const update = await waitFor(() => changes.find((c) => c.eventType === 'UPDATE' && c.new?.id === inserted.new.id), 'the UPDATE change');
    check('UPDATE delivered with the changed row', update.new.is_read === true, update);
    await worker.removeChannel(channel);
  }

  // --- Storage ---
  const bytes = Buffer.from(`%PDF-1.4 conformance ${Date.now()}`);
  const cvPath = `cv/${workerId}.pdf`;
  const uploaded = await worker.storage.from('uploads').upload(cvPath, bytes, { upsert: true, cacheControl: '3600', contentType: 'application/pdf' });
  check('upload with upsert', !uploaded.error && uploaded.data?.path === cvPath && uploaded.data?.fullPath === `uploads/${cvPath}`, uploaded.error);
  const { data: publicUrl } = worker.storage.from('uploads').getPublicUrl(cvPath);
  const fetched = await fetch(publicUrl.publicUrl);
  const fetchedBytes = Buffer.from(await fetched.arrayBuffer());
  check('public address serves the bytes with their type', fetched.status === 200 && fetchedBytes.equals(bytes) && fetched.headers.get('content-type') === 'application/pdf', { status: fetched.status, type: fetched.headers.get('content-type') });
  const photoPath = `${workerId}/photo-${Date.now()}.png`;
  const blobUpload = await worker.storage.from('uploads').upload(photoPath, new Blob([Buffer.from('PNG')], { type: 'image/png' }));
  check('multipart upload of a blob', !blobUpload.error, blobUpload.error);
  const notTheirs = await company.storage.from('uploads').remove([photoPath]);
  check('remove leaves another owner\'s object', !notTheirs.error && notTheirs.data?.length === 0, notTheirs.error ?? notTheirs.data);
  const removed = await worker.storage.from('uploads').remove([photoPath, `${workerId}/missing.png`]);
  check('remove deletes the owner\'s objects and lists them', !removed.error && removed.data?.length === 1 && removed.data[0].name === photoPath, removed.error ?? removed.data);
  const removedRead = await fetch(worker.storage.from('uploads').getPublicUrl(photoPath).data.publicUrl);
  check('a removed object is gone', removedRead.status === 400, removedRead.status);
  const duplicate = await worker.storage.from('uploads').upload(cvPath, bytes);
  check('duplicate upload without upsert is refused', duplicate.error && String(duplicate.error.statusCode) === '409', duplicate.error);

  // --- Functions ---
  const asWorker = await worker.functions.invoke('company-talent-workers', { body: {} });
  const errorBody = asWorker.error instanceof FunctionsHttpError ? await asWorker.error.context.json() : null;
  check('function refusal is a FunctionsHttpError with its error body', errorBody?.error === 'Company role required', errorBody ?? asWorker.error);
  const asCompany = await company.functions.invoke('company-talent-workers', { body: {} });
  check('function answer', !asCompany.error && Array.isArray(asCompany.data?.items), asCompany.error);

  // --- Password reset completed through the outbox link ---
  const resetEmail = `conformance-${randomUUID().slice(0, 8)}@example.test`;
  const resetter = newClient();
  await signInWithGoogle(resetter, resetEmail);  // creates the account
  await resetter.auth.signOut();
  const resetEvents = [];
  resetter.auth.onAuthStateChange((event) => resetEvents.push(event));
  const reset = await resetter.auth.resetPasswordForEmail(resetEmail, { redirectTo: `${REDIRECT}/password-recovery` });
  check('reset requested', !reset.error, reset.error);
  const outbox = await fetch(`${url}/auth/v1/_outbox?email=${encodeURIComponent(resetEmail)}`, { headers: { apikey: serviceKey() } });
  const mails = await outbox.json();
  const link = mails.at(-1)?.link;
  check('reset mail in the outbox', outbox.status === 200 && typeof link === 'string', mails);
  const verify = await fetch(link, { redirect: 'manual' });
  const back = new URL(verify.headers.get('location'));
  check('the link answers 303 back to the app with a code', verify.status === 303 && back.searchParams.has('code'), verify.headers.get('location'));
  const recovered = await resetter.auth.exchangeCodeForSession(back.searchParams.get('code'));
  check('recovery code gives a session and PASSWORD_RECOVERY', !recovered.error && resetEvents.includes('PASSWORD_RECOVERY'), { error: recovered.error, resetEvents });
  const newPassword = `new-${randomUUID()}`;
  const changed = await resetter.auth.updateUser({ password: newPassword });
  check('password updated', !changed.error && resetEvents.includes('USER_UPDATED'), changed.error);
  const withPassword = await newClient().auth.signInWithPassword({ email: resetEmail, password: newPassword });
  check('signs in with the new password', !withPassword.error && withPassword.data.user.email === resetEmail, withPassword.error);

  // --- Sign-out ---
  const signedOut = await worker.auth.signOut();
  check('sign-out', !signedOut.error, signedOut.error);
  const stale = await worker.auth.refreshSession(refreshed.data.session);
  check('the signed-out session cannot be refreshed', stale.error?.code === 'refresh_token_not_found', stale.error);

  worker.realtime.disconnect();
  company.realtime.disconnect();
  resetter.realtime.disconnect();
}

try {
  await main();
} catch (error) {
  failures += 1;
  console.log(`FAIL  unexpected error: ${error?.stack ?? error}`);
}
console.log(`${passed} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
