#pragma once
// Scene pieces the story tests share: the notification as the level scenes carry it (a panel with
// the notification animator and a label, under a screen canvas) and its manager.
#include <string>

namespace unseen::test {

inline std::string NotificationObjects(const std::string& managerFields = R"("notifactionText": "HUD/Notification/Text",
                                                                           "notificationAnimator": "HUD/Notification")") {
    return R"({"name": "Notifications", "components": [{"type": "NotificationManager", )" + managerFields + R"(}]},
      {"name": "HUD", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}, {"type": "RectTransform"}],
       "children": [{"name": "Notification", "scale": [0, 0, 1], "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 80], "sizeDelta": [600, 80]},
          {"type": "Image", "color": [0, 0, 0, 0.8]},
          {"type": "Animator", "controller": "animations/notification.controller.json"}],
         "children": [{"name": "Text", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "", "fontSize": 28, "alignment": 4}]}]}]})";
}

}  // namespace unseen::test
