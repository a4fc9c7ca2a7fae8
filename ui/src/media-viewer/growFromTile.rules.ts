// Whether the viewer's photo may grow out of its tile: the tile is at least half visible inside
// its scrolling area, by at least 8 px on each side.

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

const minSidePx = 8;

export function tileShowsEnough(tile: Box, area: Box): boolean {
  const width = Math.min(tile.left + tile.width, area.left + area.width) - Math.max(tile.left, area.left);
  const height = Math.min(tile.top + tile.height, area.top + area.height) - Math.max(tile.top, area.top);
  if (width < minSidePx || height < minSidePx || tile.width <= 0 || tile.height <= 0) return false;
  return width * height >= (tile.width * tile.height) / 2;
}

// The transform that puts the photo where the tile is, to animate from (or back to).
export function tileTransform(tile: Box, photo: Box): string {
  const dx = tile.left + tile.width / 2 - (photo.left + photo.width / 2);
  const dy = tile.top + tile.height / 2 - (photo.top + photo.height / 2);
  const scale = Math.max(tile.width / photo.width, tile.height / photo.height);
  return `translate(${dx}px, ${dy}px) scale(${scale})`;
}
