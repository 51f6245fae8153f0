package com.unseen.game;

import android.app.Activity;

import com.google.android.gms.games.AuthenticationResult;
import com.google.android.gms.games.GamesSignInClient;
import com.google.android.gms.games.PlayGames;
import com.google.android.gms.games.PlayGamesSdk;
import com.google.android.gms.tasks.Task;

// The Play Games Services v2 calls the native achievement service makes (engine/services/android).
// Every answer goes back through a native method with the request number it came with; sign-in
// status: 0 success, 1 internal error, 2 cancelled.
public final class PlayGamesBridge {
    private PlayGamesBridge() {}

    public static void activate(Activity activity) {
        PlayGamesSdk.initialize(activity);
    }

    public static void signIn(Activity activity, long request) {
        GamesSignInClient client = PlayGames.getGamesSignInClient(activity);
        activity.runOnUiThread(() -> client.isAuthenticated().addOnCompleteListener(known -> {
            if (authenticated(known)) {
                nativeSignInFinished(request, 0);
                return;
            }
            client.signIn().addOnCompleteListener(asked -> {
                if (authenticated(asked)) nativeSignInFinished(request, 0);
                else if (asked.isSuccessful() || asked.isCanceled()) nativeSignInFinished(request, 2);  // the player said no
                else nativeSignInFinished(request, 1);
            });
        }));
    }

    public static void unlock(Activity activity, String achievementId, long request) {
        activity.runOnUiThread(() -> PlayGames.getAchievementsClient(activity)
                .unlockImmediate(achievementId)
                .addOnCompleteListener(task -> nativeUnlockFinished(request, task.isSuccessful())));
    }

    private static boolean authenticated(Task<AuthenticationResult> task) {
        return task.isSuccessful() && task.getResult() != null && task.getResult().isAuthenticated();
    }

    private static native void nativeSignInFinished(long request, int status);
    private static native void nativeUnlockFinished(long request, boolean unlocked);
}
