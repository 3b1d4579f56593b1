// What a test file runs the host against: devservice and the test's own view of it, a display,
// fresh user folders and the host. Everything is started in that order and stopped in reverse,
// also when a start fails half-way, so that no run leaves a process or a folder behind.
import { join } from 'node:path';
import { App, ARTIFACTS, makeUserDirs } from './app.mjs';
import { DevService } from './devservice.mjs';
import { startDisplay } from './display.mjs';
import { ServiceView } from './serviceView.mjs';

export class Stage {
  /** `name` names the logs (<name>.devservice.log, <name>.display.log, <name>.driver.log) and the user folders. */
  constructor(name) {
    this.name = name;
    this.stops = [];
  }

  /**
   * Starts devservice (`service`: its options, or false for none) and, with `view`, a ServiceView
   * of it; then the display, the user folders and the host. `withService(service)` runs as soon as
   * the service answers, before anything else starts; `beforeApp({ service, view, display })` runs
   * just before the host starts, and may start more through `own`. Resolves with
   * { service, view, display, userDirs, app }. When a start fails, what did start is stopped again
   * before the error is passed on.
   */
  async start({ service = {}, view = false, withService, beforeApp } = {}) {
    const started = {};
    try {
      if (service) {
        started.service = this.own(await DevService.start({ name: `${this.name}.devservice`, ...service }));
        if (view) started.view = await ServiceView.open(started.service);
        await withService?.(started.service);
      }
      started.display = this.own(await startDisplay({ logPath: join(ARTIFACTS, `${this.name}.display.log`) }));
      await beforeApp?.(started);
      started.userDirs = this.own(makeUserDirs(this.name), (dirs) => dirs.remove());
      started.app = this.own(await App.start({ display: started.display, userDirs: started.userDirs, name: this.name }));
      return started;
    } catch (error) {
      try {
        await this.stop();
      } catch (stopError) {
        error.message += ` (and stopping what had started failed: ${stopError.message})`;
      }
      throw error;
    }
  }

  /** Has `stop(thing)` run when the stage stops, before whatever was started earlier. Returns `thing`. */
  own(thing, stop = (it) => it.stop()) {
    this.stops.push(() => stop(thing));
    return thing;
  }

  /** Stops everything in reverse order of starting; one failure does not keep the rest running. */
  async stop() {
    const errors = [];
    while (this.stops.length > 0) {
      try {
        await this.stops.pop()();
      } catch (error) {
        errors.push(error);
      }
    }
    if (errors.length === 1) throw errors[0];
    if (errors.length > 1) throw new AggregateError(errors, `${errors.length} things did not stop: ${errors.map((e) => e.message).join('; ')}`);
  }
}
