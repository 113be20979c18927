// The ranking store the tests and a local player run: Parse Server on loopback with the game's schema.
// Everything comes from the environment that scripts/parse-server.sh sets.
const fs = require('fs');
const path = require('path');
const express = require('express');
const qs = require('qs');
const { ParseServer } = require('parse-server');
const ranks = require('./ranks');

const env = process.env;
const port = Number(env.PARSE_PORT);
const mount = '/parse';
const serverURL = `http://127.0.0.1:${port}${mount}`;

const scoreFields = { name: { type: 'String' }, score: { type: 'Number' }, owner: { type: 'String' } };
for (let slot = 0; slot < 5; ++slot) scoreFields['idol_id' + slot] = { type: 'Number' };

// Everyone may read the board; only signed-in installs may write, and nobody may add fields.
const scorePermissions = {
  find: { '*': true }, count: { '*': true }, get: { '*': true },
  create: { requiresAuthentication: true }, update: { requiresAuthentication: true },
  delete: {}, addField: {}, protectedFields: { '*': ['owner'] },
};
const userPermissions = {
  find: {}, count: {}, get: {}, create: { '*': true }, update: { '*': true }, delete: {}, addField: {},
  protectedFields: { '*': [] },
};

async function schemaCall(method, className, body) {
  const response = await fetch(`${serverURL}/schemas/${className}`, {
    method,
    headers: { 'X-Parse-Application-Id': env.PARSE_APP_ID, 'X-Parse-Master-Key': env.PARSE_MASTER_KEY,
               'Content-Type': 'application/json' },
    body: body ? JSON.stringify(body) : undefined,
  });
  return { status: response.status, body: await response.json() };
}

async function createSchema() {
  const existing = await schemaCall('GET', 'Score');
  if (existing.status === 200) {
    // A store made before records had an owner gains the field.
    const fields = existing.body.fields && existing.body.fields.owner ? undefined : { owner: scoreFields.owner };
    const updated = await schemaCall('PUT', 'Score', { classLevelPermissions: scorePermissions, fields });
    if (updated.status !== 200) throw new Error('cannot update the Score class: ' + JSON.stringify(updated.body));
  } else {
    const made = await schemaCall('POST', 'Score', { className: 'Score', fields: scoreFields,
                                                      classLevelPermissions: scorePermissions });
    if (made.status !== 200) throw new Error('cannot create the Score class: ' + JSON.stringify(made.body));
  }
  const users = await schemaCall('PUT', '_User', { classLevelPermissions: userPermissions });
  if (users.status !== 200) throw new Error('cannot set the user permissions: ' + JSON.stringify(users.body));
}

// Parse answers a rate limit with 400; a client and a proxy know 429 as "slow down".
function tooManyAs429(req, res, next) {
  const json = res.json.bind(res);
  res.json = (body) => {
    if (res.statusCode === 400 && body && body.code === 100 /* the limiter's code */) res.status(429);
    return json(body);
  };
  next();
}

// The board's two heavy reads, answered from the in-memory ranks (ranks.js) once they are loaded:
// the count of better scores, and a page deep down the board, which is asked for from the score at
// its offset. Only the exact shapes the game sends with the app's own keys are touched; everything
// else, and everything before the ranks are loaded, goes to Parse as it came.
const DEEP_PAGE = 200;
function fastRanks(req, res, next) {
  if (!ranks.ready || req.method !== 'GET' || req.path !== `${mount}/classes/Score`) return next();
  if (req.get('X-Parse-Application-Id') !== env.PARSE_APP_ID || req.get('X-Parse-REST-API-Key') !== env.PARSE_REST_KEY) return next();
  const q = req.query;
  const keys = Object.keys(q).sort().join(',');
  const whole = (text) => (typeof text === 'string' && /^(0|[1-9][0-9]{0,8})$/.test(text) ? Number(text) : null);
  if (keys === 'count,limit' && q.count === '1' && q.limit === '0') return res.json({ results: [], count: ranks.size });
  if (keys === 'count,limit,where' && q.count === '1' && q.limit === '0' && typeof q.where === 'string') {
    let where;
    try { where = JSON.parse(q.where); } catch { return next(); }
    const bound = where && typeof where === 'object' && Object.keys(where).length === 1 && where.score;
    if (!bound || typeof bound !== 'object' || Object.keys(bound).length !== 1 || !Number.isFinite(bound.$gt)) return next();
    return res.json({ results: [], count: ranks.countGreater(bound.$gt) });
  }
  if (keys === 'limit,order,skip' && q.order === '-score') {
    const skip = whole(q.skip), limit = whole(q.limit);
    if (skip === null || limit === null || skip < DEEP_PAGE || limit > 1000) return next();
    if (skip >= ranks.size) return res.json({ results: [] });
    const from = ranks.boundary(skip);
    if (!from) return next();
    const where = encodeURIComponent(JSON.stringify({ score: { $lte: from.score } }));
    req.url = `${mount}/classes/Score?where=${where}&order=-score&skip=${from.skip}&limit=${limit}`;
  }
  return next();
}

// Any other count, and any page deeper than the fast one starts, would make the database read the
// board row by row (a count took 115 ms, an offset of 500,000 a second). Without the master key they
// are refused, whichever way they come: the query string, a JSON body, a POST that says it is a GET,
// or a batch. The body is read here as Parse itself reads it, which then takes it as read.
const readBody = express.json({ type: (req) => !req.is('multipart/form-data'), limit: '20mb' });
const findPrefix = `${mount}/classes/`;
const isScoreFind = (path) =>
  [path, mount + path].some((p) => p.toLowerCase().startsWith(findPrefix) && /^Score\/?$/.test(p.slice(findPrefix.length)));
function tooHeavy(params) {
  if (!params || typeof params !== 'object') return '';
  if (Number(params.skip) > DEEP_PAGE) return 'a page this deep is asked for from the top of the board only';
  if (params.count) return 'the board counts only the scores above one score';
  return '';
}
function guardReads(req, res, next) {
  const find = isScoreFind(req.path);
  const batch = req.method === 'POST' && req.path.toLowerCase() === `${mount}/batch`;
  if (!ranks.ready || (!find && !batch)) return next();
  readBody(req, res, (error) => {
    if (error) return next(error);
    const body = req.body && typeof req.body === 'object' ? req.body : {};
    if (req.get('X-Parse-Master-Key') === env.PARSE_MASTER_KEY || body._MasterKey === env.PARSE_MASTER_KEY) return next();
    const refuse = (why) => res.status(400).json({ code: 102, error: why });
    if (batch) {
      for (const sub of Array.isArray(body.requests) ? body.requests : []) {
        const method = String((sub && sub.method) || 'GET').toUpperCase();
        if (method === 'GET' && typeof sub.path === 'string' && isScoreFind(sub.path.split('?')[0])) {
          const why = tooHeavy(sub.body);
          if (why) return refuse(why);
        }
      }
      return next();
    }
    const method = req.method === 'POST' && typeof body._method === 'string' ? body._method.toUpperCase() : req.method;
    if (method !== 'GET') return next();
    const query = {};
    for (const [key, value] of Object.entries(qs.parse(req.url.split('?')[1] || '', { allowPrototypes: true }))) {
      try { query[key] = JSON.parse(value); } catch { query[key] = value; }
    }
    const why = tooHeavy({ ...body, ...query });
    return why ? refuse(why) : next();
  });
}

async function main() {
  await ParseServer.startApp({
    appId: env.PARSE_APP_ID,
    masterKey: env.PARSE_MASTER_KEY,
    restAPIKey: env.PARSE_REST_KEY,
    databaseURI: env.PARSE_DATABASE_URI,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    port,
    host: '127.0.0.1',
    mountPath: mount,
    serverURL,
    masterKeyIps: ['127.0.0.1', '::1', '::ffff:127.0.0.1'],
    allowClientClassCreation: false,
    enableAnonymousUsers: true,
    logLevel: 'warn',
    middleware: (req, res, next) => tooManyAs429(req, res, () => fastRanks(req, res, () => guardReads(req, res, next))),
    // The Score rules read and refuse the protected owner field, so they must see it.
    protectedFieldsTriggerExempt: true,
    // The game reads ten rows at a time.
    maxLimit: 100,
    // The game never batches; a batch is a way round the per-request checks.
    // No pattern searches either: each one reads the whole board.
    requestComplexity: { batchRequestLimit: 5, allowRegex: false },
    // Every client here comes over loopback, so the limits must count loopback requests too. A batch's
    // parts count one by one against the same limits.
    rateLimit: [
      { requestPath: '/classes/*path', requestMethods: ['POST', 'PUT', 'DELETE'], requestTimeWindow: 60000,
        requestCount: Number(env.PARSE_WRITE_LIMIT || 30), zone: 'session', includeInternalRequests: true,
        errorResponseMessage: 'Too many writes.' },
      { requestPath: '/users', requestMethods: ['POST'], requestTimeWindow: 60000,
        requestCount: Number(env.PARSE_SIGNUP_LIMIT || 60), includeInternalRequests: true,
        errorResponseMessage: 'Too many sign-ups.' },
    ],
  });
  await createSchema();
  await ranks.load(env.PARSE_DATABASE_URI);
  if (env.PARSE_READY_FILE) fs.writeFileSync(env.PARSE_READY_FILE, serverURL + '\n');
}

main().catch((error) => {
  console.error('ranking store failed to start:', error);
  process.exit(1);
});
