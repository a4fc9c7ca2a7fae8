// English texts of contacts and blocked people.

export const contacts = {
  "block.action": "Block {name}",
  "block.unblockAction": "Unblock {name}",
  "block.confirmTitle": "Block {name}?",
  "block.confirmBody": "They won't be able to message you, call you or add you to groups, or find you by your username. They aren't told.",
  "block.confirm": "Block",
  "block.done": "{name} is blocked.",
  "block.undone": "{name} is unblocked.",
  "block.composer": "You blocked {name}.",
  "block.composerUnblock": "Unblock",
  "block.cantMessage": "You can't message {name}.",

  "blocked.title": "Blocked people",
  "blocked.note": "Blocked people can't message you, call you or add you to groups.",
  "blocked.empty": "You haven't blocked anyone.",
  "blocked.unblock": "Unblock",
  "blocked.since": "Blocked on {date}",

  "contacts.empty": "No contacts yet.",
  "contacts.add": "Add to contacts",
  "contacts.remove": "Remove from contacts",
  "contacts.added": "{name} is in your contacts.",
  "contacts.removed": "{name} is no longer in your contacts.",
} as const;
