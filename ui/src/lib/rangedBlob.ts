// Media bytes of the local-file scheme, read by the page into a blob. The web view's media player
// loads only http(s), blob and file addresses, so a media element is given the bytes that the
// page's own requests read, in ranges because the scheme streams a file at most 4 MiB an answer.

// The most one streamed answer of the scheme carries.
export const streamPieceBytes = 4 * 1024 * 1024;

// A request the scheme answered with an error status (409: the file is not downloaded yet).
export class LocalFileStatus extends Error {
  constructor(readonly status: number) {
    super(`local file answered ${status}`);
  }
}

type Fetch = (url: string, init: RequestInit) => Promise<Response>;

// Reads the whole file by consecutive ranges. Content-Range is not exposed across origins, so a
// short piece, or 416 past the end, ends the file; a 200 answer is the whole file at once.
export async function readRangedBlob(
  url: string,
  signal?: AbortSignal,
  fetchPiece: Fetch = (address, init) => fetch(address, init),
  pieceBytes = streamPieceBytes,
): Promise<Blob> {
  const pieces: ArrayBuffer[] = [];
  let type = "";
  for (let start = 0; ; start += pieceBytes) {
    const answer = await fetchPiece(url, {
      headers: { Range: `bytes=${start}-${start + pieceBytes - 1}` },
      signal,
    });
    if (answer.status === 416 && start > 0) break;
    if (answer.status !== 200 && answer.status !== 206) throw new LocalFileStatus(answer.status);
    if (start === 0) type = answer.headers.get("content-type") ?? "";
    const piece = await answer.arrayBuffer();
    pieces.push(piece);
    if (answer.status === 200 || piece.byteLength < pieceBytes) break;
  }
  return new Blob(pieces, { type });
}
