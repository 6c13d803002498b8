#include "tform1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <iterator>
#include <limits>

#include "accessibility.h"
#include "application.h"
#include "closebutton.h"
#include "command_keys.h"
#include "control_scroller.h"
#include "drawing_history.h"
#include "entries.h"
#include "entrybytes.h"
#include "entryedit.h"
#include "errors.h"
#include "form_texts.h"
#include "formlabel.h"
#include "picture_drawings.h"
#include "picture_drop.h"
#include "picture_file.h"
#include "pushbutton.h"
#include "radiogroup.h"
#include "renderer.h"
#include "save_note.h"
#include "screen_fit.h"
#include "surfaceview.h"
#include "svg_picture.h"

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The words of the label that stands for an entry.
QString entryLabel(spiral::Entry entry)
{
    return QString::fromUtf8(spiral::factsOf(entry).label);
}

// An entry's default text: the draw command's own default.
QString fromDefault(spiral::Entry entry)
{
    return QString::fromUtf8(spiral::factsOf(entry).defaultText);
}

// The window is laid out for a 729 x 706 sizeable frame whose top-left
// corner is at (106, 17). With 4-pixel sizing borders and a 19-pixel caption
// (the classic frame at 96 dpi) that frame holds a client area of 721 x 679,
// and the controls' places below are given in that client area. The window
// starts with that client area, so it is right where no frame is reported
// (offscreen, an X server without a window manager); where the window system
// reports its frame, fitFrame() then sizes the client area so that the frame
// comes out at 729 x 706. On a screen too small for that, the frame (or,
// without one, the client area) is moved onto the screen's available area,
// and shrunk only where it is larger than that area.
constexpr int kOuterWidth = 729;
constexpr int kOuterHeight = 706;
constexpr int kClientWidth = 721;
constexpr int kClientHeight = 679;
constexpr QPoint kFramePosition{106, 17};

// How often and how long a shown window looks for its frame: two seconds.
constexpr int kFramePollMilliseconds = 50;
constexpr int kFramePolls = 40;

// The smallest the client area may be made: the picture's menu and a good
// part of the picture still fit beside the scroll bars.
constexpr QSize kMinimumClientSize{320, 240};
// Kept between the controls and the window's right and lower edges, and
// around a control scrolled into view, so that its focus frame shows.
constexpr int kControlsMargin = 4;

// "ＭＳ Ｐゴシック" at 12 pixels. Where it is missing, IPA P Gothic, its usual
// stand-in, covers the Japanese texts; it sets Latin text about a tenth
// wider, so it is squeezed to 87 %, and every label's text fits the width
// it was laid out for.
QFont windowFont()
{
    QFont font;
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    if (QFontDatabase::hasFamily(gothic) || QFontDatabase::hasFamily(QStringLiteral("MS PGothic"))) {
        font.setFamilies({gothic, QStringLiteral("MS PGothic")});
    } else {
        font.setFamily(QStringLiteral("IPAPGothic"));
        font.setStretch(QFont::SemiCondensed);
    }
    font.setPixelSize(12);
    return font;
}

// The formulas are in Impact at 19 pixels. Without Impact, a bold sans
// squeezed to 60 % gives the formula texts the widths their labels have, so
// θ still falls into the gap of "exp(k     )".
QFont formulaFont()
{
    QFont font;
    if (QFontDatabase::hasFamily(QStringLiteral("Impact"))) {
        font.setFamily(QStringLiteral("Impact"));
    } else {
        font.setFamily(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setStretch(60);
    }
    font.setPixelSize(19);
    return font;
}

// φ and θ at 19 pixels. They are written as the Greek letters themselves (a
// symbol font would draw them for "j" and "q", but few systems have one), in
// a serif face condensed so that φ fits its label's 12 pixels and θ its 10.
QFont greekFont()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStretch(QFont::SemiCondensed);
    font.setPixelSize(19);
    return font;
}

enum class LabelFont { Window, Formula, Greek };

QLabel* makeLabel(QWidget* parent, const char* name, QRect place, const QString& text,
                  LabelFont kind = LabelFont::Window)
{
    auto* label = new FormLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    if (kind != LabelFont::Window) {
        label->setFont(kind == LabelFont::Formula ? formulaFont() : greekFont());
        label->setFormulaInk();
    }
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, QRect place, const QString& text)
{
    auto* edit = new EntryEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, QRect place, const QString& text)
{
    auto* button = new PushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

const QString kPhi = text(form_texts::kPhi);
const QString kTheta = text(form_texts::kTheta);

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setUpFrame();
    makeLabels();
    makeControls();
    orderTabs();
    describeControls(*this);
    bindCommandKeys(*this);
    // Last, once every control stands at its place.
    scroller_ = new ControlScroller(this, kControlsMargin);
    connectCommands();

    // The window is complete: draw the default spiral, which makes the surface.
    Button1Click(this);
}

// The client area's size and the frame's place (see kFramePosition), the
// title and the font every control inherits.
void TForm1::setUpFrame()
{
    installAccessibleRoles();
    setWindowTitle(text(form_texts::kTitle));
    setFont(windowFont());
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kMinimumClientSize);
    move(kFramePosition);
}

// The picture and the labels, in the order they paint: a later label
// covers an earlier one.
void TForm1::makeLabels()
{
    Image1 = new SurfaceView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(120, 168, 500, 500);

    Label6 = makeLabel(this, "Label6", {136, 128, 192, 12},
                       text(form_texts::kPhiNote));
    Label9 = makeLabel(this, "Label9", {368, 132, 47, 12}, text(form_texts::kFileName));
    Label11 = makeLabel(this, "Label11", {412, 84, 67, 12}, entryLabel(spiral::Entry::Width));
    Label12 = makeLabel(this, "Label12", {412, 108, 71, 12}, entryLabel(spiral::Entry::Height));
    Label13 = makeLabel(this, "Label13", {548, 84, 24, 12}, text(form_texts::kPixel));
    Label14 = makeLabel(this, "Label14", {548, 108, 24, 12}, text(form_texts::kPixel));
    Label15 = makeLabel(this, "Label15", {312, 28, 99, 23}, text(form_texts::kBernoulliFormula),
                        LabelFont::Formula);
    Label16 = makeLabel(this, "Label16", {436, 28, 75, 23}, text(form_texts::kPitchFormula),
                        LabelFont::Formula);
    Label1 = makeLabel(this, "Label1", {56, 120, 12, 23}, kPhi, LabelFont::Greek);
    Label2 = makeLabel(this, "Label2", {512, 24, 12, 23}, kPhi, LabelFont::Greek);
    Label3 = makeLabel(this, "Label3", {392, 28, 10, 23}, kTheta, LabelFont::Greek);
    Label5 = makeLabel(this, "Label5", {136, 100, 6, 12}, text(form_texts::kSlash));
    Label4 = makeLabel(this, "Label4", {56, 92, 10, 23}, text(form_texts::kScaleA), LabelFont::Formula);
    Label7 = makeLabel(this, "Label7", {32, 44, 40, 12}, entryLabel(spiral::Entry::DotSize));
    Label8 = makeLabel(this, "Label8", {16, 68, 57, 12}, entryLabel(spiral::Entry::Density));
    Label10 = makeLabel(this, "Label10", {312, 52, 36, 23}, text(form_texts::kArchimedesFormula),
                        LabelFont::Formula);
    Label17 = makeLabel(this, "Label17", {348, 52, 10, 23}, kTheta, LabelFont::Greek);
    Label18 = makeLabel(this, "Label18", {232, 96, 65, 12}, entryLabel(spiral::Entry::Theta));
    Label19 = makeLabel(this, "Label19", {56, 148, 108, 12}, text(form_texts::kDontEnter));
}

// The buttons, entries and groups, in the order the window was built with.
void TForm1::makeControls()
{
    BitBtn1 = new CloseButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(20, 620, 75, 53);
    Button1 = makeButton(this, "Button1", {24, 176, 75, 61}, text(form_texts::kDrawSpiral));
    Edit4 = makeEdit(this, "Edit4", {76, 124, 53, 20}, fromDefault(spiral::Entry::Phi));
    Edit5 = makeEdit(this, "Edit5", {420, 128, 121, 20}, QStringLiteral("c:\\volutra.bmp"));
    Button3 = makeButton(this, "Button3", {552, 128, 75, 25}, text(form_texts::kSaveImage));
    Edit7 = makeEdit(this, "Edit7", {488, 80, 53, 20}, fromDefault(spiral::Entry::Width));
    Edit8 = makeEdit(this, "Edit8", {488, 104, 53, 20}, fromDefault(spiral::Entry::Height));
    Edit1 = makeEdit(this, "Edit1", {76, 96, 53, 20}, fromDefault(spiral::Entry::ScaleNum));
    Edit2 = makeEdit(this, "Edit2", {148, 96, 53, 20}, fromDefault(spiral::Entry::ScaleDen));
    Edit3 = makeEdit(this, "Edit3", {76, 40, 53, 20}, fromDefault(spiral::Entry::DotSize));
    Edit6 = makeEdit(this, "Edit6", {76, 64, 53, 20}, fromDefault(spiral::Entry::Density));

    RadioGroup1 = new RadioGroup(text(form_texts::kSpiralGroup),
                                 {text(form_texts::kBernoulli), text(form_texts::kArchimedes)}, 1,
                                 this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(204, 16, 101, 61);
    RadioGroup2 = new RadioGroup(text(form_texts::kModeGroup),
                                 {text(form_texts::kFull), text(form_texts::kCut)}, 1, this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setGeometry(536, 12, 85, 49);

    Edit9 = makeEdit(this, "Edit9", {300, 92, 53, 20}, fromDefault(spiral::Entry::Theta));
}

// The tab order happens to follow the order of making, but it is a
// property of its own; each group is entered at its selected item.
void TForm1::orderTabs()
{
    QWidget* const tabOrder[] = {
        BitBtn1, Button1, Edit4, Edit5, Button3, Edit7, Edit8, Edit1, Edit2, Edit3, Edit6,
        RadioGroup1->button(0), RadioGroup1->button(1),
        RadioGroup2->button(0), RadioGroup2->button(1),
        Edit9,
    };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

// The application object reports what escapes a command before it can
// reach Qt's code.
void TForm1::connectCommands()
{
    connect(Button1, &QPushButton::clicked, this,
            [this] { Application::runCommand([this] { Button1Click(Button1); }); });
    // A save says where the file went; the command itself stays as it is.
    connect(Button3, &QPushButton::clicked, this, [this] {
        Application::runCommand([this] {
            const QString fileName = Edit5->text();
            Button3Click(Button3);
            showSaved(fileName);
        });
    });
    connect(Image1, &SurfaceView::pictureSaved, this, &TForm1::showSaved);
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this,
            [this] { Application::runCommand([this] { RadioGroup1Click(RadioGroup1); }); });
    connect(RadioGroup2, &RadioGroup::itemIndexChanged, this,
            [this] { Application::runCommand([this] { RadioGroup2Click(RadioGroup2); }); });

    Image1->setOpenHandler([this](const QString& fileName) { OpenDrawings(fileName); });
    acceptPictureDrops(*this, [this](const QString& fileName) {
        Application::runCommand([this, fileName] { OpenDrawings(fileName); });
    });
}

void TForm1::Button1Click(QObject* /*Sender*/)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    const spiral::SpiralTexts texts = entryTexts();

    // Also a drawing that stops with an error shows what it has painted.
    const auto showPicture = qScopeGuard([this] { Image1->surfaceChanged(); });
    Image1->history().draw(Image1->surface(), {texts, RadioGroup1->ItemIndex(), RadioGroup2->ItemIndex()});
}

void TForm1::OpenDrawings(const QString& fileName)
{
    const std::vector<spiral::Drawing> drawings = spiral::readDrawings(fileName.toStdString());
    Image1->redraw(drawings);
    showEntries(drawings.back());
}

void TForm1::showEntries(const spiral::Drawing& d)
{
    for (const EntryControls& c : entryControls())
        (this->*c.edit)->setText(messageText(d.texts.*spiral::factsOf(c.entry).text));
    RadioGroup1->setItemIndexQuietly(d.spiralType);
    RadioGroup2->setItemIndexQuietly(d.drawMode);
}

spiral::SpiralTexts TForm1::entryTexts() const
{
    spiral::SpiralTexts texts;
    for (const EntryControls& c : entryControls())
        texts.*spiral::factsOf(c.entry).text = entryBytes((this->*c.edit)->text());
    return texts;
}

std::span<const EntryControls> TForm1::entryControls()
{
    using spiral::Entry;
    static constexpr EntryControls kControls[] = {
        {Entry::DotSize, &TForm1::Edit3, &TForm1::Label7},  {Entry::Density, &TForm1::Edit6, &TForm1::Label8},
        {Entry::Theta, &TForm1::Edit9, &TForm1::Label18},   {Entry::Width, &TForm1::Edit7, &TForm1::Label11},
        {Entry::Height, &TForm1::Edit8, &TForm1::Label12},  {Entry::Phi, &TForm1::Edit4, &TForm1::Label1},
        {Entry::ScaleNum, &TForm1::Edit1, nullptr},         {Entry::ScaleDen, &TForm1::Edit2, nullptr},
    };
    return kControls;
}

void TForm1::Button3Click(QObject* /*Sender*/)
{
    // The system's file names are bytes, UTF-8 here: a lone surrogate has no
    // form in them, and any stand-in for it would name another file.
    if (hasLoneSurrogate(Edit5->text()))
        throw spiral::EFCreateError(entryBytes(Edit5->text()));
    spiral::savePicture(Image1->surface(), entryBytes(Edit5->text()));
}

void TForm1::showSaved(const QString& fileName)
{
    if (!saveNote_)
        saveNote_ = new SaveNote(this, Edit5);
    saveNote_->showSaved(fileName);
}

void TForm1::RadioGroup1Click(QObject* Sender)
{
    Button1Click(Sender);
}

void TForm1::RadioGroup2Click(QObject* Sender)
{
    Button1Click(Sender);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The control that has the focus shows it from the start (BitBtn1, on
    // which Space or Return closes the window). Qt would show it only once
    // Tab has been pressed, and forgets that whenever the window is shown.
    setAttribute(Qt::WA_KeyboardFocusChange);
    fitFrame();
    if (!frameFitted_ && !clientFitted_) {
        // No frame yet, perhaps never: the client area is all there is.
        clientFitted_ = true;
        const QRect place = fittedInto(geometry(), screen()->availableGeometry());
        resize(place.size());
        move(place.topLeft());
    }
    // A window manager that frames the window where it asked to be does not
    // move it, so no move tells of the frame: on a short screen its title
    // bar would stay above the screen's top. Look for the frame a while.
    if (!frameFitted_ && !framePoll_) {
        framePoll_ = new QTimer(this);
        framePoll_->setInterval(kFramePollMilliseconds);
        connect(framePoll_, &QTimer::timeout, this, [this, tries = 0]() mutable {
            fitFrame();
            if (frameFitted_ || ++tries == kFramePolls)
                framePoll_->stop();
        });
        framePoll_->start();
    }
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitFrame();
    // A move asked for while the window manager was still framing the window
    // can land the client area, not the frame, at the place: once, put the
    // frame there.
    if (frameFitted_ && !frameCorrected_ && frameGeometry().topLeft() != fittedFrame_.topLeft()) {
        frameCorrected_ = true;
        move(fittedFrame_.topLeft());
    }
}

// Once the window system has put its frame around the window (which it may
// do only some time after the window is shown), make the frame the designed
// size at the designed place.
void TForm1::fitFrame()
{
    if (frameFitted_ || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return;
    frameFitted_ = true;
    fittedFrame_ = fittedInto(QRect(kFramePosition, QSize(kOuterWidth, kOuterHeight)),
                              screen()->availableGeometry());
    resize(fittedFrame_.size().shrunkBy(frame));
    move(fittedFrame_.topLeft());
}
