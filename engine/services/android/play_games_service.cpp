/*
 * Carries sign-ins and unlocks to Java and brings their answers back. A Begin method files the
 * callback under a request number and sends the number through JNI; the bridge's native method
 * returns it, and the matching Finished method takes the callback out and queues it for the main
 * thread. A call that cannot reach Java ends in the same Finished method, as a failure. gLive is
 * the service that receives answers, and gLiveMutex is taken before that service's mutex_.
 */
#include "engine/services/android/play_games_service.h"

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include "engine/core/log.h"

namespace unseen {

namespace {

// Dotted, as ClassLoader.loadClass wants it; FindClass takes slashes.
constexpr const char* kBridgeClass = "com.unseen.game.PlayGamesBridge";

// The one live service the bridge's answers go to.
std::mutex gLiveMutex;
PlayGamesAchievementService* gLive = nullptr;

// The bridge class through the activity's class loader: FindClass on a native thread only sees
// the system classes.
jclass BridgeClass(JNIEnv* env, jobject activity) {
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID getLoader = env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallObjectMethod(activity, getLoader);
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(kBridgeClass);
    auto bridge = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    // Local references otherwise last until the native code returns to Java, which a game loop may
    // not do for a long time. Deleting them is allowed even while an exception from loadClass is
    // pending.
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(activityClass);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        Log::Error(std::string("Play Games: the bridge class ") + kBridgeClass + " is missing from the package");
        return nullptr;
    }
    return bridge;
}

// Calls a static bridge method taking the activity first; false when the bridge is unreachable.
template <class... Args>
bool CallBridge(const char* method, const char* signature, Args... args) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return false;
    bool called = false;
    if (jclass bridge = BridgeClass(env, activity)) {
        jmethodID id = env->GetStaticMethodID(bridge, method, signature);
        if (id) {
            // The call is variadic and converts nothing to the signature's types, so each argument
            // must already have the JNI type its letter names (a jlong for J).
            env->CallStaticVoidMethod(bridge, id, activity, args...);
            called = !env->ExceptionCheck();
        }
        // Covers a method that was not found as well as one that threw. Most JNI calls are
        // forbidden while an exception is pending.
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(bridge);
    }
    env->DeleteLocalRef(activity);
    return called;
}

}  // namespace

PlayGamesAchievementService::PlayGamesAchievementService(ServiceAnswers& answers) : AchievementService(answers) {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    gLive = this;
}

PlayGamesAchievementService::~PlayGamesAchievementService() {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    // A service constructed later may have taken the slot; that one stays.
    if (gLive == this) gLive = nullptr;
}

int64_t PlayGamesAchievementService::remember(SignInCallback onStatus) {
    std::lock_guard<std::mutex> lock(mutex_);
    signIns_[nextRequest_] = std::move(onStatus);
    // Both overloads draw on one counter, so a number is never in both maps: after sign-in 1 the
    // next unlock is 2.
    return nextRequest_++;
}

int64_t PlayGamesAchievementService::remember(UnlockCallback onAnswer) {
    std::lock_guard<std::mutex> lock(mutex_);
    unlocks_[nextRequest_] = std::move(onAnswer);
    return nextRequest_++;
}

// Failure is only logged: the base class has already marked the service activated, so a later
// sign-in is still tried and reports its own result.
void PlayGamesAchievementService::OnActivate() {
    // PlayGamesSdk.initialize(activity)
    if (!CallBridge("activate", "(Landroid/app/Activity;)V")) Log::Warning("Play Games: cannot initialize the SDK");
}

void PlayGamesAchievementService::BeginSignIn(SignInCallback onStatus) {
    int64_t request = remember(std::move(onStatus));
    // `remember` has released mutex_ by now, as it must: SignInFinished locks it again.
    if (!CallBridge("signIn", "(Landroid/app/Activity;J)V", static_cast<jlong>(request)))
        SignInFinished(request, static_cast<int>(SignInStatus::InternalError));
}

void PlayGamesAchievementService::BeginUnlock(const std::string& identifier, UnlockCallback onAnswer) {
    int64_t request = remember(std::move(onAnswer));
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    jstring id = env ? env->NewStringUTF(identifier.c_str()) : nullptr;
    bool called = id && CallBridge("unlock", "(Landroid/app/Activity;Ljava/lang/String;J)V", id, static_cast<jlong>(request));
    if (id) env->DeleteLocalRef(id);
    if (!called) UnlockFinished(request, false);
}

void PlayGamesAchievementService::SignInFinished(int64_t request, int status) {
    // Held to the end, so the destructor has to wait and the service outlives the AnswerSignIn
    // call.
    std::lock_guard<std::mutex> live(gLiveMutex);
    if (!gLive) return;
    SignInCallback callback;
    {
        std::lock_guard<std::mutex> lock(gLive->mutex_);
        auto it = gLive->signIns_.find(request);
        // Unknown or already answered. Erasing the entry below means a second answer to the same
        // request stops here.
        if (it == gLive->signIns_.end()) return;
        callback = std::move(it->second);
        gLive->signIns_.erase(it);
    }
    // Codes other than 0 and 2, whether 1 or an unknown 7, become InternalError.
    auto s = status == 0 ? SignInStatus::Success : status == 2 ? SignInStatus::Canceled : SignInStatus::InternalError;
    gLive->AnswerSignIn(std::move(callback), s);  // handed to the game's main thread
}

void PlayGamesAchievementService::UnlockFinished(int64_t request, bool unlocked) {
    std::lock_guard<std::mutex> live(gLiveMutex);
    if (!gLive) return;
    UnlockCallback callback;
    {
        std::lock_guard<std::mutex> lock(gLive->mutex_);
        auto it = gLive->unlocks_.find(request);
        if (it == gLive->unlocks_.end()) return;
        callback = std::move(it->second);
        gLive->unlocks_.erase(it);
    }
    gLive->AnswerUnlock(std::move(callback), unlocked);
}

}  // namespace unseen

// The bridge's native methods.
extern "C" JNIEXPORT void JNICALL Java_com_unseen_game_PlayGamesBridge_nativeSignInFinished(JNIEnv*, jclass, jlong request,
                                                                                            jint status) {
    unseen::PlayGamesAchievementService::SignInFinished(request, status);
}

// By JNI's naming rule the symbol spells the package, class and method, so a rename on the Java
// side needs the same change here.
extern "C" JNIEXPORT void JNICALL Java_com_unseen_game_PlayGamesBridge_nativeUnlockFinished(JNIEnv*, jclass, jlong request,
                                                                                            jboolean unlocked) {
    unseen::PlayGamesAchievementService::UnlockFinished(request, unlocked == JNI_TRUE);
}
