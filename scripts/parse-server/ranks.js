// Every public score of the board in one ascending array, kept by the Score hooks: a rank is a binary
// search, and a deep page starts from the score found at its offset instead of walking the index
// from the top (an offset of 500,000 read half the table). The array lives in this process; a
// second server process, or rows written straight into the database, would not be seen.
const { Client } = require('pg');
const Cursor = require('pg-cursor');

const sorted = [];
let ready = false;

function upperBound(value) {
  let lo = 0, hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid] <= value) lo = mid + 1; else hi = mid;
  }
  return lo;
}

function add(score) {
  if (Number.isFinite(score)) sorted.splice(upperBound(score), 0, score);
}

function remove(score) {
  if (!Number.isFinite(score)) return;
  const at = upperBound(score) - 1;
  if (at >= 0 && sorted[at] === score) sorted.splice(at, 1);
}

async function load(databaseURI) {
  const client = new Client({ connectionString: databaseURI });
  await client.connect();
  try {
    const exists = await client.query(`SELECT to_regclass('"Score"') AS t`);
    if (!exists.rows[0].t) { ready = true; return; }
    // Read in order and in slices: a million rows never sit in memory as row objects at once.
    const cursor = client.query(new Cursor(`SELECT score FROM "Score" WHERE score IS NOT NULL AND
      ("_rperm" IS NULL OR "_rperm" && ARRAY['*']) ORDER BY score`, [], { rowMode: 'array' }));
    sorted.length = 0;
    for (let rows = await cursor.read(50000); rows.length; rows = await cursor.read(50000)) {
      for (const row of rows) sorted.push(Number(row[0]));
    }
    await cursor.close();
    ready = true;
  } finally {
    await client.end();
  }
}

module.exports = {
  get ready() { return ready; },
  get size() { return sorted.length; },
  load, add, remove,
  // How many scores are greater than `score`.
  countGreater: (score) => sorted.length - upperBound(score),
  // For the records at `skip` and after (highest first): the score of the record just before them and
  // how many of the records scoring that much or less come first.
  boundary(skip) {
    if (skip < 1 || skip > sorted.length) return null;
    const score = sorted[sorted.length - skip];
    return { score, skip: skip - (sorted.length - upperBound(score)) };
  },
};
