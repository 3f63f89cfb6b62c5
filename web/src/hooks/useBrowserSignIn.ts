// React binding of the browser sign-in controller for the screen that offers it.
import { useEffect, useRef, useState } from "react";
import { createBrowserSignInController, type BrowserSignInController } from "../core/browserSignIn";
import type { UserRecord } from "../core/session";

export function useBrowserSignIn(onSuccess: (user: UserRecord) => void, onError: (message: string) => void) {
  const callbacks = useRef({ onSuccess, onError });
  useEffect(() => {
    callbacks.current = { onSuccess, onError };
  });
  const [waiting, setWaiting] = useState(false);
  const [controller] = useState<BrowserSignInController>(() =>
    createBrowserSignInController(
      (user) => callbacks.current.onSuccess(user),
      (message) => callbacks.current.onError(message),
      setWaiting,
    ),
  );
  return {
    isModalOpen: waiting,
    startFlow: controller.startFlow,
    handleCancel: controller.handleCancel,
    handleOpenAgain: controller.handleOpenAgain,
  };
}
