// Timings of the online board over loopback, run by bench/parse-board.sh (never by the tests).
//   node bench/parse_board.js pages ENV_FILE [SAMPLES]        top page, and around-me (rank count + page)
//   node bench/parse_board.js load ENV_FILE CLIENTS SECONDS PID  clients posting and reading at once
// ENV_FILE is the parse.env the store script writes. Stops by itself.
const fs = require('fs');
const http = require('http');

const [mode, envFile, a3, a4, a5] = process.argv.slice(2);
const env = Object.fromEntries(fs.readFileSync(envFile, 'utf8').trim().split('\n').map((l) => {
  const at = l.indexOf('=');
  return [l.slice(0, at), l.slice(at + 1)];
}));
const base = new URL(env['ranking.parse.serverURL']);
if (base.hostname !== '127.0.0.1') throw new Error('loopback only');
const agent = new http.Agent({ keepAlive: true, maxSockets: 256 });
const keys = { 'X-Parse-Application-Id': env['ranking.parse.appId'], 'X-Parse-REST-API-Key': env['ranking.parse.restKey'],
               'Content-Type': 'application/json' };

function call(method, path, body, session) {
  return new Promise((resolve) => {
    const headers = { ...keys };
    if (session) headers['X-Parse-Session-Token'] = session;
    const start = process.hrtime.bigint();
    const req = http.request({ host: base.hostname, port: base.port, path: base.pathname + path, method, headers, agent,
                               timeout: 10000 }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (c) => { text += c; });
      res.on('end', () => resolve({ status: res.statusCode, text, ms: Number(process.hrtime.bigint() - start) / 1e6 }));
    });
    req.on('timeout', () => req.destroy(new Error('timeout')));
    req.on('error', (e) => resolve({ status: 0, text: String(e), ms: Number(process.hrtime.bigint() - start) / 1e6 }));
    if (body) req.write(JSON.stringify(body));
    req.end();
  });
}

const countPath = (score) => `/classes/Score?where=${encodeURIComponent(JSON.stringify({ score: { $gt: score } }))}&count=1&limit=0`;
const pagePath = (skip) => `/classes/Score?order=-score&skip=${skip}&limit=10`;
const TOP = 1515800;

function percentiles(name, ms) {
  const s = [...ms].sort((x, y) => x - y);
  const at = (p) => s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))].toFixed(2);
  console.log(`${name.padEnd(26)} n=${String(s.length).padStart(6)}  p50 ${at(50).padStart(7)} ms  p95 ${at(95).padStart(7)} ms  p99 ${at(99).padStart(7)} ms`);
}

async function pages(samples) {
  const top = [], count = [], around = [];
  let failures = 0;
  const first = await call('GET', '/classes/Score?count=1&limit=0');
  console.log(`board: ${JSON.parse(first.text).count} scores`);
  for (let i = 0; i < samples; ++i) {
    const t = await call('GET', pagePath(0));
    top.push(t.ms);
    const c = await call('GET', countPath(Math.floor(Math.random() * TOP)));
    count.push(c.ms);
    const rank = c.status === 200 ? JSON.parse(c.text).count + 1 : 1;
    const p = await call('GET', pagePath(Math.max(rank - 4, 0)));
    around.push(p.ms);
    failures += [t, c, p].filter((r) => r.status !== 200).length;
  }
  percentiles('top page', top);
  percentiles('around me: rank count', count);
  percentiles('around me: page', around);
  console.log(`failed calls: ${failures}`);
}

function peakKb(pid) {
  try {
    const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmHWM:'));
    return Number(line.split(/\s+/)[1]);
  } catch { return 0; }
}

async function load(clients, seconds, pid) {
  const latencies = [];
  const failures = {};
  let calls = 0;
  const fail = (what, r) => { const k = `${what} ${r.status}`; failures[k] = (failures[k] || 0) + 1; };
  const tag = Date.now().toString(36);
  const end = Date.now() + seconds * 1000;
  async function client(n) {
    const id = `${tag}-${n}-`.padEnd(48, 'x');
    const signed = await call('POST', '/users', { authData: { anonymous: { id } } });
    if (signed.status >= 300) return fail('sign-up', signed);
    const session = JSON.parse(signed.text).sessionToken;
    let score = Math.floor(Math.random() * TOP);
    const made = await call('POST', '/classes/Score', { score, idol_id0: 1001 }, session);
    if (made.status !== 201) return fail('create', made);
    const objectId = JSON.parse(made.text).objectId;
    let nextWrite = Date.now();
    while (Date.now() < end) {
      const batch = [];
      // A player posts a new power now and then (within the store's 30 writes a minute) and reads a lot.
      if (Date.now() >= nextWrite) {
        score = Math.min(TOP, score + Math.floor(Math.random() * 1000));
        batch.push(['update', await call('PUT', `/classes/Score/${objectId}`, { score }, session)]);
        nextWrite = Date.now() + 2500;
      }
      batch.push(['top page', await call('GET', pagePath(0))]);
      const c = await call('GET', countPath(score));
      batch.push(['rank count', c]);
      const rank = c.status === 200 ? JSON.parse(c.text).count + 1 : 1;
      batch.push(['around page', await call('GET', pagePath(Math.max(rank - 4, 0)))]);
      for (const [what, r] of batch) {
        ++calls;
        latencies.push(r.ms);
        if (r.status < 200 || r.status >= 300) fail(what, r);
      }
    }
  }
  const started = Date.now();
  await Promise.all(Array.from({ length: clients }, (_, n) => client(n)));
  const elapsed = (Date.now() - started) / 1000;
  console.log(`${clients} clients for ${elapsed.toFixed(1)} s: ${calls} calls, ${(calls / elapsed).toFixed(0)} calls/s`);
  percentiles('every call', latencies);
  const errors = Object.values(failures).reduce((x, y) => x + y, 0);
  console.log(`errors: ${errors} ${errors ? JSON.stringify(failures) : ''}`);
  if (pid) console.log(`ranking server peak memory (VmHWM): ${(peakKb(pid) / 1024).toFixed(0)} MB`);
}

(async () => {
  if (mode === 'pages') await pages(Number(a3 || 2000));
  else if (mode === 'load') await load(Number(a3 || 200), Number(a4 || 60), a5);
  else throw new Error('mode: pages or load');
  agent.destroy();
})();
