// Two sounds played one after the other: the end of each playback of the first starts one
// playback of the second. Every play() starts a new playback, so alerts that come close together
// overlap instead of waiting for each other.
//
// Howler's defaults are kept on purpose: Web Audio fetches the file and decodes it, which works
// for the host's embedded assets, while an <audio> element (html5: true) cannot load the host's
// custom scheme.
import { Howl } from "howler";

// Absolute paths: the main window's pages live under routes such as "/pendingProcessing", where
// "beep/..." would resolve under the route instead of to the embedded "/beep/..." assets.
export const MESSAGE_SOUND = "/beep/message.mp3";
export const ROOM_VOICE_SOUND = "/beep/voice.mp3";
export const COMPLAINT_PROMPT_SOUND = "/beep/prompt.m4a";

export class TwoPartAlert {
  readonly voice1: Howl;
  readonly voice2: Howl;

  constructor(first: string, second: string) {
    this.voice1 = new Howl({ src: [first] });
    this.voice2 = new Howl({ src: [second] });
    this.voice1.on("end", () => {
      this.voice2.play();
    });
  }

  play(): void {
    this.voice1.play();
  }
}
