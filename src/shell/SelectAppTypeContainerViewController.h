#pragma once
// SelectAppTypeContainerViewController: the edition panel put up when the stored edition cannot
// be read at first run. It shows the start-up guide; when the guide ends the teacher edition is
// chosen and applied.

#include <memory>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/ViewController.h"

class CommonGuideManager;

class SelectAppTypeContainerViewController : public ui::ViewController {
  public:
    // `isHorizontal`: the panel is shown in landscape.
    static std::shared_ptr<SelectAppTypeContainerViewController> create(bool isHorizontal);
    std::string className() const override { return "SelectAppTypeContainerViewController"; }

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void showPanel();
    void selectTeacherApp();
    void selectStudentApp();
    void saveAppType(int appType);
    void destorySelectPanel();
    void actionsAfterShowGuide();

    bool isHorizontal() const { return isHorizontal_; }
    std::shared_ptr<ui::View> selectPanel() const { return selectPanel_; }
    std::shared_ptr<CommonGuideManager> commonGuideManager() const { return commonGuideManager_; }
    const gfx::Color& textColor() const { return textColor_; }
    const gfx::Font& textFont() const { return textFont_; }

  private:
    bool isHorizontal_ = false;
    std::shared_ptr<ui::View> selectPanel_;
    gfx::Color textColor_ = gfx::Color::black();
    gfx::Font textFont_;
    std::shared_ptr<CommonGuideManager> commonGuideManager_;
};
