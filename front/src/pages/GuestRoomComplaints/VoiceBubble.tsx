// The play button of one recording: its length, and a sound-wave sign that moves while it plays.
// Every bubble has its own audio element, so several may play at once.
import { useEffect, useRef, useState } from "react";
import { voiceSeconds } from "./complaintText";

export interface VoiceBubbleProps {
  /** The recording's address; empty when the complaint has none. */
  src: string;
}

export function VoiceBubble({ src }: VoiceBubbleProps) {
  const audio = useRef<HTMLAudioElement>(null);
  const [duration, setDuration] = useState(0);
  const [playing, setPlaying] = useState(false);

  // The element holds its recording only while the bubble is shown: one that leaves (its row, or
  // the whole page) lets go of it at once. The web view keeps an audio element's player and
  // buffers, about 0.3 MB, until the element is collected, and its small script side gives the
  // collector no reason to hurry: left alone, every visit of the page added that much per row.
  useEffect(() => {
    const element = audio.current;
    if (element === null || src === "") return;
    element.src = src;
    return () => {
      element.pause();
      element.removeAttribute("src");
      element.load();
    };
  }, [src]);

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
