// The play button of one recording: its length, and a sound-wave sign that moves while it plays.
// Every bubble has its own audio element, so several may play at once.
import { useRef, useState } from "react";
import { voiceSeconds } from "./complaintText";

export interface VoiceBubbleProps {
  /** The recording's address; empty when the complaint has none. */
  src: string;
}

export function VoiceBubble({ src }: VoiceBubbleProps) {
  const audio = useRef<HTMLAudioElement>(null);
  const [duration, setDuration] = useState(0);
  const [playing, setPlaying] = useState(false);

  const toggle = () => {
    const element = audio.current;
    if (element === null) return;
    if (playing) {
      element.pause();
      setPlaying(false);
      return;
    }
    setPlaying(true);
    // A recording that cannot play (none, or unreachable) leaves the bubble still.
    Promise.resolve()
      .then(() => element.play())
      .catch(() => setPlaying(false));
  };

  return (
    <>
      <audio
        ref={audio}
        src={src === "" ? undefined : src}
        preload="auto"
        style={{ display: "none" }}
        onLoadedData={(e) => setDuration(e.currentTarget.duration)}
        onEnded={() => setPlaying(false)}
      />
      <div className="voice" onClick={toggle}>
        <span className={playing ? "audio_bg voicePlay" : "audio_bg"} />
        <span className="voice_time">{voiceSeconds(duration)}</span>
      </div>
    </>
  );
}
