// Cloud Code of the ranking store: a record is one group's power and its five members. The server,
// not the game, decides who may write it and what a sane record is.
const fs = require('fs');

const equipment = JSON.parse(fs.readFileSync(process.env.LUMIROSE_EQUIPMENT_MASTER, 'utf8'));
const idols = equipment.filter((row) => row.subItemType === 'Idol');
const cardIds = new Set(idols.map((row) => row.id));
// The group power is the sum over every opened card of base + base * level * 2 / 10 (whole numbers),
// so its ceiling is every card of the shipped card table at the highest level. The server knows no
// more than that: which cards a player opened and how far they are levelled stays on the device.
const MAX_LEVEL = 20;
const maxScore = idols.reduce((sum, row) => sum + row.param1 + Math.floor((row.param1 * MAX_LEVEL * 2) / 10), 0);
const MAX_NAME = 12;
const SLOTS = 5;

function reject(message) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

// The game's own rule for a display name: 1 to 12 characters, no blank at either end, and no control,
// line-breaking, zero-width or direction-changing character anywhere.
const BLANK = new Set([0x20, 0x09, 0x0a, 0x0d, 0x3000]);
function forbidden(c) {
  return c < 0x20 || (c >= 0x7f && c < 0xa0) || c === 0x2028 || c === 0x2029 || (c >= 0x200b && c <= 0x200f) ||
    (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c === 0xfeff || (c >= 0xd800 && c <= 0xdfff);
}
function nameProblem(name) {
  if (typeof name !== 'string') return 'the name is not text';
  const chars = Array.from(name).map((ch) => ch.codePointAt(0));
  if (chars.length === 0 || chars.length > MAX_NAME) return 'the name must have 1 to 12 characters';
  if (BLANK.has(chars[0]) || BLANK.has(chars[chars.length - 1])) return 'the name starts or ends with a blank';
  if (chars.some(forbidden)) return 'the name holds a character that cannot be shown';
  return '';
}

Parse.Cloud.beforeSave('Score', async (request) => {
  if (request.master) return;
  if (!request.user) throw new Parse.Error(Parse.Error.SESSION_MISSING, 'sign in first');
  const record = request.object;
  if (record.dirtyKeys().includes('owner')) reject('the owner is set by the server');
  const score = record.get('score');
  if (!Number.isInteger(score) || score < 0 || score > maxScore) reject('score out of range');
  const members = new Set();
  for (let slot = 0; slot < SLOTS; ++slot) {
    const id = record.get('idol_id' + slot);
    if (id === undefined || id === 0) continue;
    if (!Number.isInteger(id) || !cardIds.has(id)) reject('idol_id' + slot + ' is not a card');
    if (members.has(id)) reject('a group has five different cards');
    members.add(id);
  }
  if (record.has('name')) {
    const problem = nameProblem(record.get('name'));
    if (problem) reject(problem);
  }
  if (request.original) {
    // An update keeps the owner the record was made with.
    record.setACL(request.original.getACL());
    return;
  }
  // One record per player: a second one is refused (a unique index on the owner catches a race).
  const mine = await new Parse.Query('Score').equalTo('owner', request.user.id).first({ useMasterKey: true });
  if (mine) throw new Parse.Error(Parse.Error.DUPLICATE_VALUE, 'this player already has a record; update it');
  record.set('owner', request.user.id);
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  acl.setWriteAccess(request.user.id, true);
  record.setACL(acl);
});

// The in-memory ranks follow every public record (see ranks.js).
const ranks = require('../ranks');
const isPublic = (object) => { const acl = object && object.getACL(); return !acl || acl.getPublicReadAccess(); };
Parse.Cloud.afterSave('Score', (request) => {
  if (request.original && isPublic(request.original)) ranks.remove(request.original.get('score'));
  if (isPublic(request.object)) ranks.add(request.object.get('score'));
});
Parse.Cloud.afterDelete('Score', (request) => {
  if (isPublic(request.object)) ranks.remove(request.object.get('score'));
});
