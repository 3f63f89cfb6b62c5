import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { logger } from "../../core/logger";
import { getDeviceId, saveSession, type UserRecord } from "../../core/session";
import { readSetting, writeSetting } from "../../core/settings";
import { STORAGE_KEYS } from "../../core/storageKeys";
import { ResizeHandles } from "../shared/chrome/ResizeHandles";
import { TitleBar } from "../shared/chrome/TitleBar";
import { AccountStep } from "./AccountStep";
import { GamesStep } from "./GamesStep";
import { LiquidBackground } from "./LiquidBackground";
import {
  finalUserRecord,
  initialRecord,
  preferenceWrites,
  type OnboardingRecord,
  type OnboardingStep,
} from "./onboardingLogic";
import { WelcomeStep } from "./WelcomeStep";
import "./onboarding.css";

export interface OnboardingProps {
  user: UserRecord;
  onComplete: (user: UserRecord) => void;
}

function writePreferences(record: OnboardingRecord): void {
  const prefs = preferenceWrites(record);
  writeSetting("launch_on_startup", prefs.launch_on_startup);
  writeSetting("close_behavior", prefs.close_behavior);
  writeSetting("start_minimized", prefs.start_minimized);
}

/** First-run setup: welcome, the games to track, then the account and this PC's preferences. */
export function Onboarding({ user, onComplete }: OnboardingProps) {
  const [step, setStep] = useState<OnboardingStep>(1);
  const [record, setRecord] = useState<OnboardingRecord>(() =>
    initialRecord(user, readSetting("launch_on_startup"), readSetting("close_behavior")),
  );
  // The latest record for finishing: a scan or a switch may have changed it since the last draw.
  const latest = useRef(record);
  useLayoutEffect(() => {
    latest.current = record;
  });
  const [deviceId] = useState(getDeviceId);
  const finished = useRef(false);

  const finish = useCallback(
    (given: UserRecord, preview: boolean) => {
      if (finished.current) return;
      finished.current = true;
      const current = latest.current;
      const final = finalUserRecord(given, current);
      try {
        saveSession(final);
      } catch {
        // storage refused: the main view still opens with the record in memory
      }
      writePreferences(current);
      try {
        localStorage.setItem(STORAGE_KEYS.preferences, JSON.stringify(current));
        localStorage.setItem(STORAGE_KEYS.onboarded, "true");
      } catch {
        // as above
      }
      logger.info("onboarding", "Setup finished", { preview, authenticated: final.isPlatformAuth });
      onComplete(final);
    },
    [onComplete],
  );

  const updateGames = useCallback((update: (games: string[]) => string[]) => {
    setRecord((r) => ({ ...r, games: update(r.games) }));
  }, []);

  const setAutoStartup = (value: boolean) => {
    setRecord((r) => ({ ...r, autoStartup: value }));
    writeSetting("launch_on_startup", value);
  };
  const setMinimizeToTray = (value: boolean) => {
    setRecord((r) => ({ ...r, minimizeToTray: value }));
    const prefs = preferenceWrites({ autoStartup: true, minimizeToTray: value });
    writeSetting("close_behavior", prefs.close_behavior);
    writeSetting("start_minimized", prefs.start_minimized);
  };

  const preview = () => finish(user, true);

  return (
    <div className="zc-onboarding zc-ob" data-onboarding data-onboarding-step={step}>
      <ResizeHandles />
      <TitleBar onboarding />
      <LiquidBackground step={step} />
      <div className="zc-ob-stage">
        <div className="zc-ob-step" key={step}>
          {step === 1 && <WelcomeStep onStart={() => setStep(2)} onPreview={preview} />}
          {step === 2 && (
            <GamesStep
              games={record.games}
              onGamesChange={updateGames}
              onBack={() => setStep(1)}
              onContinue={() => setStep(3)}
            />
          )}
          {step === 3 && (
            <AccountStep
              deviceId={deviceId}
              autoStartup={record.autoStartup}
              minimizeToTray={record.minimizeToTray}
              onAutoStartupChange={setAutoStartup}
              onMinimizeToTrayChange={setMinimizeToTray}
              onSignedIn={(signedIn) => finish(signedIn, false)}
              onBack={() => setStep(2)}
              onPreview={preview}
            />
          )}
        </div>
      </div>
    </div>
  );
}
