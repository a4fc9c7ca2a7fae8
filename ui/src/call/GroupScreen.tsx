// The full screen of a group call: the header with the chat and the count, the share banner,
// a remote screen share on the stage, and a tile for each person in the grid.

import { useState } from "react";
import { useText } from "../i18n";
import { useStore } from "../lib/store";
import { ConfirmDialog } from "../widgets/ConfirmDialog";
import { PopupMenu } from "../widgets/PopupMenu";
import { Avatar } from "../widgets/Avatar";
import { photoUrl } from "../commands";
import { gridSize, userOfIdentity } from "./call.rules";
import { useCallState, useCallWindow } from "./callContext";
import { CallHeader } from "./CallHeader";
import { CallIcon, StatusLine, TrackVideo, useMemberName, useWho } from "./callViews";
import type { CurrentCall } from "./CallStore";
import type { PeerTile } from "./CallEngine";
import { Controls } from "./Controls";

function useIsHost(current: CurrentCall): boolean {
  const { people } = useCallWindow();
  useStore(people.state);
  if (current.phase === "ended") return false;
  const me = userOfIdentity(current.identity);
  return current.call.started_by === me || people.member(current.call.conversation_id, me)?.admin === true;
}

function RemoteTile({ current, peer, host }: { current: CurrentCall; peer: PeerTile; host: boolean }) {
  const text = useText();
  const { store } = useCallWindow();
  const { name, photo, userId } = useMemberName(current.call, peer.identity);
  const [removing, setRemoving] = useState(false);
  const speaking = !peer.micMuted && current.speakers.includes(peer.identity);
  const choices = [
    {
      key: "mute",
      label: text("call.hostMute"),
      disabled: peer.micMuted,
      run: () => void store.mute(userId, ["microphone"]),
    },
    ...(current.call.video
      ? [{ key: "camera", label: text("call.hostCameraOff"), run: () => void store.mute(userId, ["camera"]) }]
      : []),
    { key: "remove", label: text("call.hostRemove"), danger: true, run: () => setRemoving(true) },
  ];

  return (
    <div
      className="call-tile"
      data-speaking={speaking ? "" : undefined}
      role="group"
      aria-label={speaking ? text("call.speaking", { name }) : name}
    >
      {peer.video ? (
        <TrackVideo track={peer.video} />
      ) : (
        <Avatar id={userId} name={name} photoUrl={photoUrl(photo)} size="lg" />
      )}
      <div className="call-tile-name">
        {peer.micMuted && (
          <span className="call-muted-mark" role="img" aria-label={text("call.peerMuted", { name })}>
            <CallIcon name="micOff" />
          </span>
        )}
        <bdi>{name}</bdi>
      </div>
      {host && (
        <div className="call-tile-menu">
          <PopupMenu label={text("call.hostMenu", { name })} className="call-round small" choices={choices} />
        </div>
      )}
      {removing && (
        <ConfirmDialog
          title={text("call.removeTitle", { name })}
          body={text("call.removeBody")}
          action={text("call.removeConfirm")}
          run={async () => {
            if (!(await store.remove(userId))) throw { code: "call.participant_not_found" };
          }}
          onClose={() => setRemoving(false)}
        />
      )}
    </div>
  );
}

function OwnTile({ current }: { current: CurrentCall }) {
  const text = useText();
  const speaking = !current.muted && current.speakers.includes(current.identity);
  const me = userOfIdentity(current.identity);
  return (
    <div
      className="call-tile"
      data-own=""
      data-speaking={speaking ? "" : undefined}
      role="group"
      aria-label={speaking ? text("call.speaking", { name: text("call.you") }) : text("call.you")}
    >
      {current.camera && current.localVideo ? (
        <TrackVideo track={current.localVideo} mirrored />
      ) : (
        <Avatar id={me} name={text("call.you")} size="lg" />
      )}
      <div className="call-tile-name">
        {current.muted && (
          <span className="call-muted-mark" aria-hidden="true">
            <CallIcon name="micOff" />
          </span>
        )}
        {text("call.you")}
      </div>
    </div>
  );
}

function ShareStage({ current, host }: { current: CurrentCall; host: boolean }) {
  const text = useText();
  const { store } = useCallWindow();
  const share = current.screen!;
  const { name, userId } = useMemberName(current.call, share.identity);
  return (
    <div className="call-stage">
      <TrackVideo track={share.track} />
      {host && (
        <button type="button" className="button" onClick={() => void store.mute(userId, ["screen_share"])}>
          {text("call.stopShareOf", { name })}
        </button>
      )}
    </div>
  );
}

function ShareBanner({ current }: { current: CurrentCall }) {
  const text = useText();
  const { store } = useCallWindow();
  const sharer = useMemberName(current.call, current.screen?.identity ?? "");
  if (current.phase !== "live") return null;
  if (current.sharing) {
    return (
      <div className="call-share-banner">
        {text("call.youShare")}
        <button type="button" className="button" onClick={() => void store.toggleScreen()}>
          {text("call.stopSharing")}
        </button>
      </div>
    );
  }
  if (current.screen) return <div className="call-share-banner">{text("call.theyShare", { name: sharer.name })}</div>;
  return null;
}

export function GroupScreen({ current }: { current: CurrentCall }) {
  const text = useText();
  const who = useWho(current.call);
  const host = useIsHost(current);
  useCallState((s) => s.videoEnabled);
  const tiles = 1 + current.peers.length;
  const stage = current.phase === "live" && current.screen !== null;
  const { columns, rows } = gridSize(tiles, stage);
  const waiting = current.phase === "live" && !current.reconnecting && current.peers.length === 0;
  const max = current.call.max_participants ?? 0;
  const n = Math.max(current.call.joined_count ?? 0, tiles);
  return (
    <section className="call-full" aria-label={text(current.call.video ? "call.groupVideo" : "call.groupVoice")}>
      <CallHeader current={current}>
        <bdi className="call-name">{who.name}</bdi>
        {waiting ? <span className="call-status">{text("call.waiting")}</span> : <StatusLine current={current} />}
        {max > 0 && (
          <span className="call-count" aria-label={text("call.peopleLabel", { n, max })}>
            {text("call.peopleOf", { n, max })}
          </span>
        )}
      </CallHeader>
      <ShareBanner current={current} />
      {stage && <ShareStage current={current} host={host} />}
      <div className="call-grid" data-columns={columns} data-rows={rows} data-stage={stage ? "" : undefined}>
        <OwnTile current={current} />
        {current.peers.map((peer) => (
          <RemoteTile key={peer.identity} current={current} peer={peer} host={host} />
        ))}
      </div>
      <Controls current={current} />
    </section>
  );
}
