// The current page of guest complaints, with pushed complaints in front. Only the main window
// ("layout") takes the service's pushes.
import { createContext, useContext } from "react";
import { action, flow, makeObservable, observable } from "mobx";
import { currentWindowLabel } from "@/bridge";
import { getComplainList, type ComplainListRequest } from "@/api/endpoints";
import { socketClient } from "@/socket";
import { globalVar } from "@/utils/globalVar";
import { COMPLAINT_PROMPT_SOUND, MESSAGE_SOUND, TwoPartAlert } from "./alertPlayer";
import { settingStore } from "./setting";
import { LatestLoad } from "@/utils/latestLoad";
import { storedStoreId } from "@/utils/login";
import { extraFields, pushedRecord, type Complaint } from "./types";

export type { Complaint };

/** Alert for a new complaint. */
export class AlertPlayer extends TwoPartAlert {
  constructor() {
    super(MESSAGE_SOUND, COMPLAINT_PROMPT_SOUND);
  }
}

export class ComplaintStore {
  complainList: Complaint[] = [];
  /** Total count reported by the last load. */
  paging = 0;
  /** The page and page size of the loaded rows (pushes stand in front of them), so that a pager
   *  shows the page the list holds, also when a page opened later fails to reload it. */
  loadedPage = 1;
  loadedLimit: number | undefined = undefined;
  readonly _callVoice = new AlertPlayer();
  private readonly loads = new LatestLoad();

  constructor() {
    makeObservable(this, {
      complainList: observable.ref,
      paging: observable,
      loadedPage: observable,
      loadedLimit: observable,
      onNewMessage: action.bound,
    });
    if (currentWindowLabel() === "layout") {
      socketClient.onMessage("new_complain", this.onNewMessage);
    }
  }

  /**
   * One pushed complaint (`payload` is the frame's `data`; the record is its `data`). A push
   * without a record is dropped with a warning instead of putting an empty row into the list.
   */
  onNewMessage(payload: unknown): void {
    const record = pushedRecord<Complaint>(payload);
    if (record === undefined) {
      console.warn("new_complain: push without a complaint record ignored");
      return;
    }
    this.complainList = [record, ...this.complainList];
    if (settingStore.voice) this._callVoice.play();
  }

  /** Loads one page (page 1, globalVar.pageRows rows unless `extra` says otherwise). Of
   *  overlapping loads the newest started wins. */
  loadComplainList = flow(function* (
    this: ComplaintStore,
    extra: Partial<ComplainListRequest> = {},
  ): Generator<Promise<unknown>, void, unknown> {
    const isLatest = this.loads.begin();
    const request: ComplainListRequest = {
      page: 1,
      limit: globalVar.pageRows,
      store_id: storedStoreId(),
      ...extraFields<ComplainListRequest>(extra),
    };
    const envelope = (yield getComplainList(request)) as Awaited<ReturnType<typeof getComplainList>>;
    if (!isLatest()) return;
    const { data: rows, total } = envelope.data;
    this.paging = total;
    this.complainList = rows;
    this.loadedPage = request.page;
    this.loadedLimit = request.limit;
  });
}

export const complaintStore = new ComplaintStore();

const ComplaintStoreContext = createContext<ComplaintStore>(complaintStore);

export function useComplaintStore(): ComplaintStore {
  return useContext(ComplaintStoreContext);
}
