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
  // eslint-disable-next-line react-hooks/refs -- the callbacks are read when the flow answers, never while drawing
  const [controller] = useState<BrowserSignInController>(() =>
    createBrowserSignInController(
      (user) => callbacks.current.onSuccess(user),
      (message) => callbacks.current.onError(message),
      setWaiting,
    ),
  );
  // Leaving the screen while the browser flow waits releases its subscription and listener.
  useEffect(
    () => () => {
      if (controller.isModalOpen()) void controller.handleCancel();
    },
    [controller],
  );
  return {
    isModalOpen: waiting,
    startFlow: controller.startFlow,
    handleCancel: controller.handleCancel,
    handleOpenAgain: controller.handleOpenAgain,
  };
}
