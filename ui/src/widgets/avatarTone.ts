// The colour tone (1 to 5) of an avatar without a photo, fixed by the id so it never changes.
export function avatarTone(id: string): number {
  let h = 0;
  for (let i = 0; i < id.length; i += 1) h = (Math.imul(h, 31) + id.charCodeAt(i)) | 0;
  return (Math.abs(h) % 5) + 1;
}
