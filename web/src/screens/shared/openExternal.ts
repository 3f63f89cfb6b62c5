// Screens open web pages through the core's guarded opener.
export { openWebPage as openExternal } from "../../core/host";
