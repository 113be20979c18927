// The ranking store the tests and a local player run: Parse Server on loopback with the game's schema.
// Everything comes from the environment that scripts/parse-server.sh sets.
const fs = require('fs');
const path = require('path');
const { ParseServer } = require('parse-server');

const env = process.env;
const port = Number(env.PARSE_PORT);
const mount = '/parse';
const serverURL = `http://127.0.0.1:${port}${mount}`;

const scoreFields = { name: { type: 'String' }, score: { type: 'Number' } };
for (let slot = 0; slot < 5; ++slot) scoreFields['idol_id' + slot] = { type: 'Number' };

// Everyone may read the board; only signed-in installs may write, and nobody may add fields.
const scorePermissions = {
  find: { '*': true }, count: { '*': true }, get: { '*': true },
  create: { requiresAuthentication: true }, update: { requiresAuthentication: true },
  delete: {}, addField: {}, protectedFields: { '*': [] },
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
    await schemaCall('PUT', 'Score', { classLevelPermissions: scorePermissions });
  } else {
    const made = await schemaCall('POST', 'Score', { className: 'Score', fields: scoreFields,
                                                      classLevelPermissions: scorePermissions });
    if (made.status !== 200) throw new Error('cannot create the Score class: ' + JSON.stringify(made.body));
  }
  const users = await schemaCall('PUT', '_User', { classLevelPermissions: userPermissions });
  if (users.status !== 200) throw new Error('cannot set the user permissions: ' + JSON.stringify(users.body));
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
    rateLimit: [
      { requestPath: '/classes/*path', requestMethods: ['POST', 'PUT', 'DELETE'], requestTimeWindow: 60000,
        requestCount: Number(env.PARSE_WRITE_LIMIT || 30), zone: 'session',
        errorResponseMessage: 'Too many writes.' },
      { requestPath: '/users', requestMethods: ['POST'], requestTimeWindow: 60000,
        requestCount: Number(env.PARSE_SIGNUP_LIMIT || 60), errorResponseMessage: 'Too many sign-ups.' },
    ],
  });
  await createSchema();
  if (env.PARSE_READY_FILE) fs.writeFileSync(env.PARSE_READY_FILE, serverURL + '\n');
}

main().catch((error) => {
  console.error('ranking store failed to start:', error);
  process.exit(1);
});
