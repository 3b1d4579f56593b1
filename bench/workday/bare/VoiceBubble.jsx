// A complaint's recording as the product's bubble holds it: a hidden audio element that preloads
// the recording while the row is shown and lets go of it at once when the row leaves (pause, no
// source, load), and the length once its data is in.
import { useEffect, useRef, useState } from 'react';
import { recordingLoaded } from './day.js';

export default function VoiceBubble({ src }) {
  const audio = useRef(null);
  const [duration, setDuration] = useState(0);
  useEffect(() => {
    const element = audio.current;
    if (element === null || src === '') return undefined;
    element.src = src;
    return () => {
      element.pause();
      element.removeAttribute('src');
      element.load();
    };
  }, [src]);
  const loaded = (e) => {
    setDuration(e.currentTarget.duration);
    recordingLoaded(e.currentTarget.duration);
  };
  return (
    <>
      <audio ref={audio} preload="auto" style={{ display: 'none' }} onLoadedData={loaded} />
      <div className="voice"><span className="voice_time">{Math.round(duration)}″</span></div>
    </>
  );
}
