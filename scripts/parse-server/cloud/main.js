// Cloud Code of the ranking store: a record is one group's power and its five members. The server,
// not the game, decides who may write it and what a sane record is.
const fs = require('fs');

const equipment = JSON.parse(fs.readFileSync(process.env.LUMIROSE_EQUIPMENT_MASTER, 'utf8'));
const idols = equipment.filter((row) => row.subItemType === 'Idol');
const cardIds = new Set(idols.map((row) => row.id));
// The group power is the sum over every opened card of base + base * level * 2 / 10 (whole numbers),
// so its ceiling is every card at the highest level.
const MAX_LEVEL = 20;
const maxScore = idols.reduce((sum, row) => sum + row.param1 + Math.floor((row.param1 * MAX_LEVEL * 2) / 10), 0);
const MAX_NAME = 12;

function reject(message) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

Parse.Cloud.beforeSave('Score', (request) => {
  if (request.master) return;
  if (!request.user) throw new Parse.Error(Parse.Error.SESSION_MISSING, 'sign in first');
  const record = request.object;
  const score = record.get('score');
  if (!Number.isInteger(score) || score < 0 || score > maxScore) reject('score out of range');
  for (let slot = 0; slot < 5; ++slot) {
    const id = record.get('idol_id' + slot);
    if (id === undefined || id === 0) continue;
    if (!Number.isInteger(id) || !cardIds.has(id)) reject('idol_id' + slot + ' is not a card');
  }
  const name = record.get('name');
  if (name !== undefined && (typeof name !== 'string' || Array.from(name).length > MAX_NAME)) reject('bad name');
  if (request.original) {
    // An update keeps the owner the record was made with.
    record.setACL(request.original.getACL());
  } else {
    const acl = new Parse.ACL();
    acl.setPublicReadAccess(true);
    acl.setWriteAccess(request.user.id, true);
    record.setACL(acl);
  }
});
