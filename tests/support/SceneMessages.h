#pragma once

#include "app/BaseScene.h"

#include <string>
#include <vector>

namespace testsupport {

// Records the message dialogs the scenes show, as "title|content", while it lives.
class SceneMessages {
public:
    SceneMessages()
    {
        BaseScene::setMessageDlgFactory([this](BaseScene*, const std::string& title, const std::string& content) {
            shown.push_back(title + "|" + content);
        });
    }
    ~SceneMessages() { BaseScene::setMessageDlgFactory(nullptr); }
    SceneMessages(const SceneMessages&) = delete;
    SceneMessages& operator=(const SceneMessages&) = delete;

    std::vector<std::string> shown;
};

} // namespace testsupport
