// The longest name a group takes, when it is made and when it is renamed.
export const groupNameMax = 80;
