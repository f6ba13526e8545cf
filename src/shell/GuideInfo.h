#pragma once
// GuideInfo: one page of the start-up guide: its title, subtitle and the picture shown under
// them on tablets and on phones.

#include <string>

struct GuideInfo {
    std::string title;
    std::string subtitle;
    std::string ipadImageName;
    std::string iphoneImageName;
};
