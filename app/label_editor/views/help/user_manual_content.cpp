#include "label_editor/views/help/user_manual_content.h"

#include <initializer_list>
#include <utility>

namespace user_manual_content {

namespace {

using Pair = std::pair<const char *, const char *>;

Text text(const char *en, const char *zh) {
  return {QString::fromUtf8(en), QString::fromUtf8(zh)};
}

Block paragraph(const char *en, const char *zh) {
  Block b;
  b.kind = BlockKind::Paragraph;
  b.text = text(en, zh);
  return b;
}

Block subTitle(const char *en, const char *zh) {
  Block b;
  b.kind = BlockKind::SubTitle;
  b.text = text(en, zh);
  return b;
}

Block bullets(std::initializer_list<Pair> entries) {
  Block b;
  b.kind = BlockKind::Bullets;
  for (const auto &[en, zh] : entries)
    b.items.append(text(en, zh));
  return b;
}

Block tipBox(const char *en, const char *zh) {
  Block b;
  b.kind = BlockKind::TipBox;
  b.text = text(en, zh);
  return b;
}

// The suffix of every link bullet is the section word after the quoted title.
Block linkBullet(const char *prefixEn, const char *prefixZh, int target) {
  Block b;
  b.kind = BlockKind::LinkBullet;
  b.prefix = text(prefixEn, prefixZh);
  b.target = target;
  b.suffix = text(" section", "章节");
  return b;
}

Block relatedSections(std::initializer_list<int> indexes) {
  Block b;
  b.kind = BlockKind::Related;
  b.sections = QList<int>(indexes);
  return b;
}

Block shortcutTable(std::initializer_list<std::pair<const char *, Pair>> rows) {
  Block b;
  b.kind = BlockKind::ShortcutTable;
  for (const auto &[keys, description] : rows)
    b.rows.append({QString::fromUtf8(keys), text(description.first, description.second)});
  return b;
}

Block gap(int height) {
  Block b;
  b.kind = BlockKind::Gap;
  b.gap = height;
  return b;
}

ManualColumn _buildInterfaceOverview() {
  return {
      paragraph(
          "The label editor is used for designing and printing labels, supporting text, barcodes, images, "
          "tables, and other components. The editor interface is divided into four main areas:",
          "标签编辑器用于设计和打印标签，支持文字、条码、图片、表格等多种组件。编辑器界面分为四个主要区域："),
      subTitle("Top Toolbar", "顶部工具栏"),
      bullets({
          {"File tab bar: manages multiple open label files as tabs; scrollable and reorderable by dragging; "
           "tabs "
           "with unsaved changes show a dot indicator before the name",
           "文件标签栏：以标签页管理多个已打开的标签文件；可滚动，可拖动调整顺序；有未保存修改的标签页在名称"
           "前显示圆点标记"},
          {"The \"+\" button to the right of the tab bar creates a new tab",
           "标签栏右侧的“+”按钮用于新建标签页"},
          {"Open File button and Save File button", "打开文件按钮和保存文件按钮"},
          {"Function icons: entry points such as Help (User Manual)", "功能图标：帮助（用户手册）等功能入口"},
          {"Far right: the \"Print & Preview\" button", "最右侧：“打印与预览”按钮"},
      }),
      subTitle("Left Sidebar", "左侧栏"),
      bullets({
          {"Widget List: shows all components in the current label as a layer list, supports drag-to-reorder "
           "and "
           "multi-selection",
           "组件列表：以图层列表显示当前标签中的所有组件，支持拖动排序和多选"},
          {"Shared Variable: manages shared data sources referenced by multiple components",
           "共享变量：管理被多个组件引用的共享数据源"},
      }),
      subTitle("Central Canvas", "中央画布"),
      bullets({
          {"Main work area for label design", "标签设计的主要工作区域"},
          {"The top ruler shows scale references; tick spacing adapts to the zoom level",
           "顶部标尺显示刻度参考，刻度间距随缩放级别自动调整"},
          {"Bottom floating toolbar: add-component buttons (Text, Line, Rectangle, Image, Table, 1D Barcode, "
           "2D "
           "Barcode, RFID) plus Undo/Redo buttons",
           "底部浮动工具栏：添加组件按钮（文字、直线、矩形、图片、表格、一维码、二维码、RFID）以及撤销/"
           "重做按钮"},
          {"Mouse zoom and pan: Ctrl+Wheel zooms around the mouse position (0.4x ~ 5x), Wheel pans "
           "vertically",
           "鼠标缩放与平移：Ctrl+滚轮以鼠标位置为中心缩放（0.4x ~ 5x），滚轮上下平移"},
          {"Supports right-click menu for quick operations", "支持右键菜单快捷操作"},
          {"When no label file is open, the canvas area shows the Welcome screen (see \"File Management\")",
           "没有打开标签文件时，画布区域显示欢迎页（见“文件管理”）"},
      }),
      subTitle("Right Property Panel", "右侧属性面板"),
      bullets({
          {"No component selected: Shows overall label settings (print orientation, Page Setup button)",
           "未选中组件：显示标签整体设置（打印方向、页面设置按钮）"},
          {"Component selected: Shows the detailed property panel for that component",
           "选中组件：显示该组件的详细属性面板"},
      }),
      relatedSections({1, 2, 3, 15}),
  };
}

ManualColumn _buildFileManagement() {
  return {
      paragraph("The label editor manages label files as tabs. Each tab corresponds to one label file "
                "containing all "
                "component information and label settings.",
                "标签编辑器以标签页的形式管理标签文件。每个标签页对应一个标签文件，其中包含所有组件信息和标签"
                "设置。"),
      subTitle("Welcome Screen", "欢迎页"),
      paragraph("When no file is open, the editing area shows the Welcome screen:",
                "没有打开文件时，编辑区域显示欢迎页："),
      bullets({
          {"\"New File\" card: creates a blank label", "“新建文件”卡片：新建一个空白标签"},
          {"\"Open File\" card: opens a local label file", "“打开文件”卡片：打开本地标签文件"},
          {"Recent files list: shows recently opened files (up to 6 displayed, up to 15 remembered); hover "
           "to see the "
           "full path, single-click to open",
           "最近文件列表：显示最近打开的文件（最多显示 6 个，最多记录 15 "
           "个）；鼠标悬停可查看完整路径，单击即可打开"},
      }),
      subTitle("New Label", "新建标签"),
      bullets({
          {"Click the \"+\" button at the right of the tab bar, or click \"New File\" on the Welcome screen",
           "点击标签栏右侧的“+”按钮，或点击欢迎页上的“新建文件”"},
          {"New tabs are named \"Untitled N\" and start with default label settings",
           "新标签页命名为“未命名 N”，并使用默认标签设置"},
      }),
      subTitle("Open Label", "打开标签"),
      bullets({
          {"Click the Open File button on the top toolbar, or use \"Open File\" / recent files on the "
           "Welcome screen",
           "点击顶部工具栏的打开文件按钮，或使用欢迎页上的“打开文件”/最近文件"},
          {"After opening, all components and settings are loaded into a new tab",
           "打开后，所有组件和设置都会载入一个新的标签页"},
      }),
      subTitle("Save Label", "保存标签"),
      bullets({
          {"Click the \"Save\" button or use the shortcut Ctrl+S", "点击“保存”按钮或使用快捷键 Ctrl+S"},
          {"The first save requires selecting a save location and filename",
           "首次保存时需要选择保存位置和文件名"},
          {"Subsequent saves overwrite the original file", "之后的保存会覆盖原文件"},
          {"Tabs bound to a file are auto-saved every 5 seconds", "已关联文件的标签页每 5 秒自动保存一次"},
          {"After a successful save, the dot indicator on the tab disappears",
           "保存成功后，标签页上的圆点标记消失"},
      }),
      subTitle("Tab Operations", "标签页操作"),
      bullets({
          {"Single-click a tab to switch files; each tab remembers its own zoom level and canvas position",
           "单击标签页即可切换文件；每个标签页会记住自己的缩放级别和画布位置"},
          {"Drag tabs to rearrange them", "拖动标签页可调整其顺序"},
          {"Right-click a tab: Close / Close Others / Close All / Save",
           "右键点击标签页：关闭 / 关闭其他 / 全部关闭 / 保存"},
          {"When closing a tab with unsaved changes: tabs bound to a file are saved directly; unbound "
           "(Untitled) tabs "
           "open a Save As dialog — cancelling keeps the tab open",
           "关闭有未保存修改的标签页时：已关联文件的标签页直接保存；未关联文件（未命名）的标签页会打开另存为"
           "对话框——取消则保留该标签页"},
          {"After all tabs are closed, the Welcome screen is shown again",
           "关闭所有标签页后，重新显示欢迎页"},
      }),
      relatedSections({0, 2}),
  };
}

ManualColumn _buildLabelSettings() {
  return {
      paragraph(
          "Label settings define the physical size and paper parameters of the label. In the right property "
          "panel, with no component selected, click the \"Page Setup\" button to open the settings dialog. "
          "Double-clicking an empty area of the canvas also opens Page Setup.",
          "标签设置定义标签的物理尺寸和纸张参数。在未选中组件时，点击右侧属性面板中的“页面设置”按钮即可打开设"
          "置对话框。"
          "双击画布的空白区域也可以打开页面设置。"),
      subTitle("Paper Parameters", "纸张参数"),
      bullets({
          {"Paper Width (P): Width of the entire paper roll, in millimeters",
           "纸张宽度（P）：整卷纸的宽度，单位为毫米"},
          {"Left Margin (L): Distance from the left edge of the paper to the label, in millimeters",
           "左边距（L）：纸张左边缘到标签的距离，单位为毫米"},
      }),
      subTitle("Label Size", "标签尺寸"),
      bullets({
          {"Label Width (W): Width of a single label, in millimeters",
           "标签宽度（W）：单个标签的宽度，单位为毫米"},
          {"Label Height (H): Height of a single label, in millimeters",
           "标签高度（H）：单个标签的高度，单位为毫米"},
      }),
      subTitle("Label Shape", "标签形状"),
      bullets({
          {"Rectangle: Standard rectangular label", "矩形：标准矩形标签"},
          {"Rounded Rectangle: Rectangle with rounded corners, adjustable corner radius (R)",
           "圆角矩形：带圆角的矩形，圆角半径（R）可调"},
          {"Ellipse: Ellipse-shaped label", "椭圆：椭圆形标签"},
      }),
      subTitle("Multi-Column Layout", "多列布局"),
      bullets({
          {"Columns: Number of labels per row (default 1)", "列数：每行的标签数量（默认为 1）"},
          {"Column Gap (G): Spacing between columns when multi-column, in millimeters",
           "列间距（G）：多列时各列之间的间距，单位为毫米"},
          {"The right side of the settings dialog shows a real-time preview of the paper and label layout",
           "设置对话框右侧实时预览纸张和标签的布局"},
          {"If the label layout exceeds the paper width, the preview area displays a red warning",
           "如果标签布局超出纸张宽度，预览区域会显示红色警告"},
      }),
      subTitle("Print Orientation", "打印方向"),
      bullets({
          {"Normal: Prints in the original orientation", "正向：按原始方向打印"},
          {"Reverse: Prints rotated 180° (for printers with special mounting)",
           "反向：旋转 180° 打印（适用于特殊安装方式的打印机）"},
      }),
      relatedSections({12}),
  };
}

ManualColumn _buildAddComponents() {
  return {
      paragraph("Components of various types can be added to the label via the toolbar at the bottom of the "
                "canvas.",
                "通过画布底部的工具栏，可以向标签添加各种类型的组件。"),
      subTitle("Text", "文字"),
      bullets({
          {"Click the \"Text\" button to add a text component", "点击“文字”按钮添加文字组件"},
          {"Displays \"Text\" by default", "默认显示“文字”"},
          {"Customizable font, size, alignment, and other properties", "可自定义字体、字号、对齐方式等属性"},
      }),
      subTitle("Line", "直线"),
      bullets({
          {"Click the \"Line\" button to add a line component", "点击“直线”按钮添加直线组件"},
          {"Adjustable line angle and border width", "可调整直线角度和线宽"},
          {"Supports horizontal, vertical, and diagonal lines", "支持水平线、垂直线和斜线"},
      }),
      subTitle("Rectangle", "矩形"),
      bullets({
          {"Click the \"Rectangle\" button to add a hollow rectangle", "点击“矩形”按钮添加空心矩形"},
          {"Adjustable border width", "可调整边框宽度"},
          {"The Shape dropdown in the right property panel can switch the shape to: Rectangle / Rounded "
           "Rectangle "
           "(with adjustable corner radius) / Ellipse / Circle",
           "右侧属性面板中的形状下拉框可将形状切换为：矩形 / 圆角矩形（圆角半径可调）/ 椭圆 / 圆形"},
          {"When \"Circle\" is selected, dragging keeps width and height equal automatically",
           "选择“圆形”时，拖动会自动保持宽高相等"},
          {"Commonly used for label borders or area division", "常用于标签边框或区域划分"},
      }),
      subTitle("Image", "图片"),
      bullets({
          {"Click the \"Image\" button to add an image component", "点击“图片”按钮添加图片组件"},
          {"Supports importing PNG, JPG/JPEG, BMP images and PDF files from local storage",
           "支持从本地导入 PNG、JPG/JPEG、BMP 图片和 PDF 文件"},
          {"When importing a PDF, a dialog lets you choose which pages to import (multi-page supported); "
           "pages can be "
           "re-selected later",
           "导入 PDF 时，会弹出对话框让您选择要导入的页面（支持多页）；之后还可以重新选择页面"},
          {"The property panel provides a \"Lock Aspect Ratio\" option and a \"Crop\" function",
           "属性面板提供“锁定宽高比”选项和“裁剪”功能"},
          {"Images are automatically converted to a printer-recognizable format (dithering/binarization is "
           "applied "
           "automatically at print time)",
           "图片会自动转换为打印机可识别的格式（打印时自动进行抖动/二值化处理）"},
      }),
      subTitle("Table", "表格"),
      bullets({
          {"Click the \"Table\" button and choose the number of rows and columns in the grid picker to "
           "insert a table",
           "点击“表格”按钮，在网格选择器中选择行数和列数即可插入表格"},
      }),
      linkBullet("See details in the ", "详细操作见", 7),
      subTitle("1D Barcode", "一维码"),
      bullets({
          {"Click the \"1D Barcode\" button to open a dropdown and choose the barcode type",
           "点击“一维码”按钮打开下拉列表并选择条码类型"},
          {"Supported types: Code 128, Code 39, Code 93, ITF (Interleaved 2 of 5), EAN-8, EAN-13, UPC-A, "
           "UPC-E, "
           "Codabar, Code 25",
           "支持的类型：Code 128、Code 39、Code "
           "93、ITF（交叉二五码）、EAN-8、EAN-13、UPC-A、UPC-E、Codabar、Code 25"},
          {"Each type has its own data format requirements", "每种类型都有各自的数据格式要求"},
      }),
      subTitle("2D Barcode", "二维码"),
      bullets({
          {"Click the \"2D Barcode\" button to open a dropdown and choose the type",
           "点击“二维码”按钮打开下拉列表并选择类型"},
          {"Supported types: QR Code, PDF 417, Data Matrix, Han Xin",
           "支持的类型：QR Code、PDF 417、Data Matrix、汉信码"},
          {"2D barcodes can store more data", "二维码可以存储更多数据"},
      }),
      subTitle("RFID", "RFID"),
      bullets({
          {"Click the \"RFID\" button to open the RFID data configuration dialog",
           "点击“RFID”按钮打开 RFID 数据配置对话框"},
          {"RFID is not a visible component on the canvas; it is data written to the RFID chip during "
           "printing",
           "RFID 不是画布上的可见组件，而是在打印时写入 RFID 芯片的数据"},
      }),
      linkBullet("See details in the ", "详细配置见", 13),
      relatedSections({5, 6, 7, 13}),
  };
}

ManualColumn _buildEditComponents() {
  return {
      paragraph("Components on the label support many editing operations, including selection, moving, "
                "resizing, and "
                "property adjustment.",
                "标签上的组件支持多种编辑操作，包括选择、移动、缩放和属性调整。"),
      subTitle("Select Components", "选择组件"),
      bullets({
          {"Single-click a component on the canvas to select it", "在画布上单击组件即可选中"},
          {"Hold Ctrl and click to multi-select components", "按住 Ctrl 点击可多选组件"},
          {"Hold Shift and click to range select", "按住 Shift 点击可范围选择"},
          {"Drag on an empty canvas area to rubber-band select multiple components",
           "在画布空白区域拖动可框选多个组件"},
          {"Use Ctrl+A to select all components", "使用 Ctrl+A 全选所有组件"},
          {"Click empty canvas area to deselect", "点击画布空白区域可取消选择"},
          {"You can also click in the component list on the left to select the corresponding component",
           "也可以在左侧组件列表中点击以选中对应组件"},
      }),
      subTitle("Move Components", "移动组件"),
      bullets({
          {"Drag the selected component to the target position", "将选中的组件拖动到目标位置"},
          {"Use arrow keys to move 1 pixel precisely", "使用方向键精确移动 1 像素"},
          {"Use Shift+Arrow keys to move 5 pixels", "使用 Shift+方向键移动 5 像素"},
          {"Enter precise X/Y coordinates in the right property panel",
           "在右侧属性面板中输入精确的 X/Y 坐标"},
          {"Snapping to alignment guides is supported during moves", "移动时支持吸附到对齐参考线"},
      }),
      subTitle("Resize Components", "缩放组件"),
      bullets({
          {"Drag the control points on the edges of the component to resize",
           "拖动组件边缘的控制点即可调整大小"},
          {"Enter precise Width (W) and Height (H) in the right property panel",
           "在右侧属性面板中输入精确的宽度（W）和高度（H）"},
      }),
      subTitle("Rotate Components", "旋转组件"),
      bullets({
          {"Choose the rotation angle in the right property panel", "在右侧属性面板中选择旋转角度"},
          {"Supports 0°, 90°, 180°, 270°", "支持 0°、90°、180°、270°"},
      }),
      subTitle("Lock / Unlock", "锁定/解锁"),
      bullets({
          {"Use Ctrl+L to lock/unlock the selected component", "使用 Ctrl+L 锁定/解锁选中的组件"},
          {"When locked, a component cannot be moved or modified", "锁定后，组件无法移动或修改"},
          {"You can also click the lock icon in the component list on the left",
           "也可以点击左侧组件列表中的锁图标"},
      }),
      subTitle("Delete Components", "删除组件"),
      bullets({
          {"Press Delete after selecting a component", "选中组件后按 Delete 键"},
          {"Or delete via the right-click menu", "或通过右键菜单删除"},
      }),
      subTitle("Undo / Redo", "撤销/重做"),
      bullets({
          {"Use Ctrl+Z to undo", "使用 Ctrl+Z 撤销"},
          {"Use Ctrl+Shift+Z to redo", "使用 Ctrl+Shift+Z 重做"},
          {"Supports up to 128 steps of undo history", "最多支持 128 步撤销历史"},
          {"Undo/Redo buttons are also available on the bottom toolbar of the canvas",
           "画布底部工具栏上也有撤销/重做按钮"},
      }),
      relatedSections({10, 11, 15}),
  };
}

ManualColumn _buildTextComponent() {
  return {
      paragraph(
          "The text component displays text content on the label and supports multiple fonts and styles.",
          "文字组件在标签上显示文字内容，支持多种字体和样式。"),
      subTitle("Basic Properties", "基本属性"),
      bullets({
          {"Text Content: Enter the text to display in the text box in the property panel",
           "文字内容：在属性面板的文本框中输入要显示的文字"},
          {"Font: Choose from the list of system-installed fonts; custom font files can also be imported",
           "字体：从系统已安装的字体列表中选择，也可以导入自定义字体文件"},
          {"Font Size: Set the text size", "字号：设置文字大小"},
          {"Alignment: Left, Center, Right", "对齐方式：左对齐、居中、右对齐"},
      }),
      subTitle("Advanced Properties", "高级属性"),
      bullets({
          {"Inverted Display: When enabled, text is shown white on black background",
           "反色显示：启用后，文字以黑底白字显示"},
          {"Position (X/Y): Precisely position the component on the label",
           "位置（X/Y）：在标签上精确定位组件"},
          {"Size (W/H): Set the width and height of the text area", "尺寸（W/H）：设置文字区域的宽度和高度"},
          {"Rotation: Supports 0°/90°/180°/270°", "旋转：支持 0°/90°/180°/270°"},
      }),
      subTitle("Inline Editing", "行内编辑"),
      bullets({
          {"When a text component has a single constant data source, double-click it to edit the text "
           "directly on the "
           "canvas",
           "当文字组件只有一个常量数据源时，双击即可直接在画布上编辑文字"},
          {"Each keystroke is synced to the component data in real time", "每次按键都会实时同步到组件数据"},
          {"Exit: click outside the component (auto-save) / Esc (cancel) / Enter (save in single-line mode) "
           "/ "
           "Ctrl+Enter (save in multi-line mode)",
           "退出：点击组件外部（自动保存）/ Esc（取消）/ Enter（单行模式下保存）/ "
           "Ctrl+Enter（多行模式下保存）"},
      }),
      subTitle("Multi-Line Mode & Line Spacing", "多行模式与行间距"),
      bullets({
          {"With multi-line mode enabled, text wraps automatically by component width and the height is "
           "calculated "
           "automatically",
           "启用多行模式后，文字按组件宽度自动换行，高度自动计算"},
          {"In multi-line mode only the left/right borders are draggable (adjusting the width); corner "
           "resize handles "
           "are disabled",
           "多行模式下只能拖动左右边框（调整宽度），四角的缩放控制点不可用"},
          {"Line Spacing: adjustable in multi-line mode; 1.0 means natural line height, values above 1.0 are "
           "line-height multipliers (e.g. 1.5 = 1.5x line height)",
           "行间距：多行模式下可调；1.0 表示自然行高，大于 1.0 的值为行高倍数（例如 1.5 = 1.5 倍行高）"},
      }),
      subTitle("Sideways Rotation", "横向旋转"),
      bullets({
          {"With \"Sideways\" enabled, each character is laid on its side and arranged left to right "
           "(equivalent to "
           "the horizontal display of Windows \"@-fonts\")",
           "启用“横向”后，每个字符都会侧躺并从左到右排列（相当于 Windows“@字体”的横向显示效果）"},
          {"Sideways rotation and multi-line mode are mutually exclusive: enabling one automatically "
           "disables the "
           "other",
           "横向旋转与多行模式互斥：启用其中一个会自动关闭另一个"},
      }),
      subTitle("Data Linking", "数据链接"),
      bullets({
          {"The text component supports data linking", "文字组件支持数据链接"},
          {"Can link to Excel data, serial numbers, date/time, and other data sources",
           "可链接 Excel 数据、序列号、日期时间等数据源"},
          {"After linking, text content is dynamically generated at print time",
           "链接后，文字内容会在打印时动态生成"},
      }),
      linkBullet("See details in the ", "详细说明见", 8),
      relatedSections({4, 8}),
  };
}

ManualColumn _buildBarcodeComponent() {
  return {
      paragraph("Barcode components generate 1D and 2D barcodes and support various international standard "
                "encoding "
                "formats.",
                "条码组件用于生成一维码和二维码，支持多种国际标准编码格式。"),
      subTitle("1D Barcode Common Properties", "一维码通用属性"),
      bullets({
          {"Barcode Data: Enter the data content to encode", "条码数据：输入要编码的数据内容"},
          {"Barcode Height: Set the display height of the barcode", "条码高度：设置条码的显示高度"},
          {"Human Readable Text: Whether to display text below the barcode",
           "可读文字：是否在条码下方显示文字"},
          {"Text Position: Text can be displayed below or above the barcode",
           "文字位置：文字可显示在条码下方或上方"},
          {"Inverted Display: When enabled, barcode is shown white on black background",
           "反色显示：启用后，条码以黑底白条显示"},
      }),
      subTitle("1D Barcode Types", "一维码类型说明"),
      bullets({
          {"Code 128: General-purpose barcode, supports all ASCII characters",
           "Code 128：通用条码，支持所有 ASCII 字符"},
          {"Code 39: Alphanumeric barcode, widely used for industrial identification",
           "Code 39：字母数字条码，广泛用于工业标识"},
          {"Code 93: Improved version of Code 39 with higher density", "Code 93：Code 39 的改进版，密度更高"},
          {"ITF: Interleaved 2 of 5, digits only, must be an even number of digits",
           "ITF：交叉二五码，仅支持数字，位数必须为偶数"},
          {"EAN-8: 8-digit product barcode", "EAN-8：8 位商品条码"},
          {"EAN-13: 13-digit international product barcode", "EAN-13：13 位国际商品条码"},
          {"UPC-A: 12-digit US product barcode", "UPC-A：12 位美国商品条码"},
          {"UPC-E: Compressed UPC barcode", "UPC-E：压缩版 UPC 条码"},
          {"Codabar: Codabar barcode, used by libraries and blood banks",
           "Codabar：库德巴码，用于图书馆和血库"},
          {"Code 25: Matrix 25 code, digits only", "Code 25：矩阵二五码，仅支持数字"},
      }),
      subTitle("2D Barcode Types", "二维码类型说明"),
      bullets({
          {"QR Code: The most common 2D barcode, supports digits, letters, Chinese, and more",
           "QR Code：最常见的二维码，支持数字、字母、中文等"},
          {"PDF 417: Stacked 2D barcode, can store large amounts of data",
           "PDF 417：堆叠式二维码，可存储大量数据"},
          {"Data Matrix: Square 2D barcode, suitable for small-space identification",
           "Data Matrix：方形二维码，适合小空间标识"},
          {"Han Xin: Chinese national standard 2D barcode, supports Chinese character encoding",
           "汉信码：中国国家标准二维码，支持汉字编码"},
      }),
      subTitle("Switching Barcode Types", "切换条码类型"),
      bullets({
          {"With a barcode component selected, the barcode type dropdown at the top of the right property "
           "panel can "
           "directly switch it to another barcode type",
           "选中条码组件后，可通过右侧属性面板顶部的条码类型下拉框直接将其切换为其他条码类型"},
      }),
      subTitle("Data Linking", "数据链接"),
      bullets({
          {"The barcode component also supports data linking", "条码组件同样支持数据链接"},
          {"Barcode data can be linked to Excel, serial numbers, and other data sources",
           "条码数据可链接 Excel、序列号等数据源"},
          {"Different barcode contents are generated automatically at print time",
           "打印时会自动生成不同的条码内容"},
      }),
      linkBullet("For more details see the ", "更多详情请参阅", 8),
      relatedSections({4, 8}),
  };
}

ManualColumn _buildTableComponent() {
  return {
      paragraph("The table component draws a grid table on the label, with adjustable row heights / column "
                "widths and "
                "merged cells.",
                "表格组件在标签上绘制网格表格，可调整行高/列宽并合并单元格。"),
      subTitle("Insert a Table", "插入表格"),
      bullets({
          {"Click the \"Table\" button on the bottom toolbar to open the table size picker",
           "点击底部工具栏的“表格”按钮打开表格尺寸选择器"},
          {"Visual grid mode (default): move the mouse over a 10 x 8 grid; the size to be created is shown "
           "in real time "
           "(e.g. \"3 x 3 table\"); click to create",
           "可视网格模式（默认）：在 10 x 8 的网格上移动鼠标，实时显示将要创建的尺寸（例如“3 x 3 "
           "表格”），点击即可创建"},
          {"Custom mode: enter the number of rows and columns manually, then click \"Insert\"",
           "自定义模式：手动输入行数和列数，然后点击“插入”"},
          {"Rows and columns are each limited to a maximum of 50", "行数和列数最多各为 50"},
      }),
      subTitle("Adjust a Table", "调整表格"),
      bullets({
          {"Drag the corner or edge handles of the outer frame to resize the whole table; rows and columns "
           "scale "
           "proportionally",
           "拖动外框的角或边上的控制点可调整整个表格的大小，行和列按比例缩放"},
          {"Drag an inner row/column divider to redistribute space between the two adjacent rows/columns "
           "(the outer "
           "frame size stays unchanged)",
           "拖动内部的行/列分隔线可在相邻的两行/两列之间重新分配空间（外框尺寸保持不变）"},
          {"The number of rows, columns, and the line width can be edited directly in the right property "
           "panel",
           "行数、列数和线宽可以直接在右侧属性面板中编辑"},
      }),
      tipBox("Tip: Changing the number of rows or columns clears all existing merged cells in the table.",
             "提示：修改行数或列数会清除表格中所有已合并的单元格。"),
      subTitle("Merge & Unmerge Cells", "合并与拆分单元格"),
      bullets({
          {"With the table selected, click the \"Merge Cells\" button in the right property panel to open "
           "the merge "
           "dialog",
           "选中表格后，点击右侧属性面板中的“合并单元格”按钮打开合并对话框"},
          {"Drag with the mouse in the dialog to select multiple cells (highlighted in blue); the selection "
           "automatically expands to fully include existing merged blocks",
           "在对话框中用鼠标拖动可选择多个单元格（以蓝色高亮显示）；选区会自动扩展，以完整包含已合并的区域"},
          {"Click \"Merge Cells\" to merge the selection; select a merged area and click \"Unmerge Cells\" "
           "to split it",
           "点击“合并单元格”合并选区；选中已合并的区域并点击“拆分单元格”即可将其拆分"},
          {"Click \"Confirm\" to apply (undo is supported), or \"Cancel\" to discard the changes",
           "点击“确认”应用修改（支持撤销），或点击“取消”放弃修改"},
      }),
      tipBox("Tip: In the current version the table is a pure grid structure — entering text inside cells is "
             "not yet "
             "supported. To show text in a table, place text components on top of the table.",
             "提示：当前版本的表格是纯网格结构——暂不支持在单元格内输入文字。如需在表格中显示文字，请将文字组"
             "件放在表格上方。"),
      relatedSections({3, 4}),
  };
}

ManualColumn _buildDataLinking() {
  return {
      paragraph(
          "Data linking allows component content to be dynamically retrieved from external data sources, "
          "enabling batch printing of labels with different content. After selecting a component, click the "
          "\"Data Link\" button in the right property panel to configure. The configuration dialog can be "
          "dragged "
          "by any empty area to move it around — useful when the window is small.",
          "数据链接允许组件内容从外部数据源动态获取，从而批量打印内容各不相同的标签。选中组件后，点击右侧属性"
          "面板中的"
          "“数据链接”按钮进行配置。配置对话框可以通过任意空白区域拖动移动——在窗口较小时很有用。"),
      subTitle("Excel Data Source", "Excel 数据源"),
      bullets({
          {"Reads data from .xlsx files", "从 .xlsx 文件读取数据"},
          {"Select a worksheet (Sheet) and data column", "选择工作表（Sheet）和数据列"},
          {"Set the starting row number", "设置起始行号"},
          {"Supports previewing the data table content", "支持预览数据表内容"},
          {"Reads each row in sequence at print time", "打印时按顺序逐行读取"},
          {"If the file fails to load or parse (missing file, invalid format, corrupted content), the "
           "failure reason is "
           "shown in red in the preview area",
           "如果文件加载或解析失败（文件缺失、格式无效、内容损坏），预览区域会以红色显示失败原因"},
      }),
      subTitle("Serial Number", "序列号"),
      bullets({
          {"Automatically generates ascending or descending serial numbers", "自动生成递增或递减的序列号"},
          {"Supports multiple formats: digits, letters, digits+letters, hexadecimal, custom",
           "支持多种格式：数字、字母、数字+字母、十六进制、自定义"},
          {"Configurable starting value, step, and digit count", "可配置起始值、步长和位数"},
          {"Supports resetting after reaching a threshold", "支持达到阈值后重置"},
          {"After printing, the serial number state is preserved to continue incrementing next time",
           "打印后会保留序列号状态，下次继续递增"},
      }),
      subTitle("Date & Time", "日期时间"),
      bullets({
          {"Inserts the current date or time", "插入当前日期或时间"},
          {"Supports two modes: Date and Time", "支持日期和时间两种模式"},
          {"Multiple preset formats available, custom formats also supported",
           "提供多种预设格式，也支持自定义格式"},
          {"Configurable date offset (days / hours / minutes)", "可配置日期偏移（天 / 小时 / 分钟）"},
          {"Supports both Chinese and US date format conventions", "同时支持中国和美国的日期格式习惯"},
      }),
      subTitle("Input Variable", "输入变量"),
      bullets({
          {"A dialog is shown before printing to let the user manually enter data",
           "打印前弹出对话框，让用户手动输入数据"},
          {"Requires setting a variable name and default value", "需要设置变量名和默认值"},
          {"Suitable for scenarios needing different input each print", "适用于每次打印都需要不同输入的场景"},
      }),
      subTitle("Constant", "常量"),
      bullets({
          {"Sets a fixed, unchanging text value", "设置固定不变的文字值"},
          {"Useful when combining multiple data sources for display", "适用于组合多个数据源进行显示"},
      }),
      subTitle("Shared Variable", "共享变量"),
      bullets({
          {"References a previously created shared variable", "引用先前创建的共享变量"},
          {"Multiple components can share the same data source", "多个组件可以共享同一个数据源"},
      }),
      linkBullet("See details in the ", "详细说明见", 9),
      subTitle("Multi-Source Combination", "多数据源组合"),
      bullets({
          {"A single component can have multiple data links", "一个组件可以有多个数据链接"},
          {"The contents of multiple data links are concatenated in order", "多个数据链接的内容按顺序拼接"},
          {"Example: constant \"ID:\" + serial \"001\" = \"ID:001\"",
           "示例：常量“ID:”+ 序列号“001”=“ID:001”"},
      }),
      subTitle("Data Link Chip Operations", "数据链接芯片操作"),
      paragraph("Each data link in the data area of the property panel is shown as a chip:",
                "属性面板数据区域中的每个数据链接都显示为一个芯片："),
      bullets({
          {"Inline editing: for Constant and Serial Number chips, single-click the data area of the chip to "
           "edit the "
           "data directly on the chip; it saves automatically on focus loss, and Esc cancels",
           "行内编辑：对于常量和序列号芯片，单击芯片的数据区域即可直接在芯片上编辑数据；失去焦点时自动保存，"
           "按 Esc 取消"},
          {"Full configuration: single-click the icon/prefix part of the chip to open the full data link "
           "configuration "
           "dialog",
           "完整配置：单击芯片的图标/前缀部分，打开完整的数据链接配置对话框"},
          {"Drag to reorder: hold a chip, drag it onto another chip and release to change the order of data "
           "links; the "
           "order directly determines the concatenation order of the content",
           "拖动排序：按住一个芯片，拖到另一个芯片上松开即可调整数据链接的顺序；该顺序直接决定内容的拼接顺"
           "序"},
          {"Delete: hovering a chip shows an x button; click it to remove that data link",
           "删除：鼠标悬停在芯片上时显示 x 按钮，点击即可删除该数据链接"},
      }),
      subTitle("Advanced Options (Data Processing)", "高级选项（数据处理）"),
      paragraph(
          "After selecting a component, click the \"Advanced Options\" entry (gear icon) at the bottom of "
          "the "
          "data source area to open the dialog. It processes the final concatenated data in a fixed order — "
          "Filter → Truncate → Character Count — and the Character Template is applied last.",
          "选中组件后，点击数据源区域底部的“高级选项”入口（齿轮图标）打开对话框。它按固定顺序处理最终拼接的数"
          "据——"
          "筛选 → 截短 → 字符数——最后应用字符模板。"),
      tipBox("These options change the actual encoded data of a barcode, not just the displayed text.",
             "这些选项会改变条码实际编码的数据，而不仅仅是显示的文字。"),
      subTitle("Character Template", "字符模板"),
      bullets({
          {"Tick \"Use Character Template\" and enter a template", "勾选“使用字符模板”并输入模板"},
          {"\"?\" consumes one character from the data; \"*\" consumes all remaining characters; other "
           "characters are "
           "output literally",
           "“?”取用数据中的一个字符；“*”取用其余全部字符；其他字符按原样输出"},
          {"Example: template \"CODE-*\" with data \"12345\" → \"CODE-12345\"",
           "示例：模板“CODE-*”配合数据“12345”→“CODE-12345”"},
          {"Hover the \"?\" help icon next to the checkbox to view the syntax",
           "将鼠标悬停在复选框旁的“?”帮助图标上可查看语法"},
      }),
      subTitle("Character Count", "字符数"),
      bullets({
          {"Min Characters / Max Characters each have a checkbox; the related inputs are enabled only after "
           "it is ticked",
           "最少字符数 / 最多字符数各有一个复选框；勾选后相关输入项才可用"},
          {"Min Characters: pads the data up to the minimum length. Choose the pad side (left/right) and the "
           "fill "
           "characters (multiple allowed, used in order and repeated as needed; spaces are used when left "
           "empty)",
           "最少字符数：将数据补足到最小长度。可选择补位方向（左/"
           "右）和填充字符（可填多个，按顺序使用并按需重复；留空时使用空格）"},
          {"Max Characters: truncates data exceeding the maximum length. Choose to trim the right side (keep "
           "left) or "
           "trim the left side (keep right)",
           "最多字符数：截掉超出最大长度的数据。可选择截掉右侧（保留左侧）或截掉左侧（保留右侧）"},
      }),
      subTitle("Truncate", "截短"),
      bullets({
          {"Trim Leading Spaces / Trim Trailing Spaces: remove spaces at the start/end",
           "去除前导空格 / 去除尾随空格：删除开头/末尾的空格"},
          {"Discard Left / Discard Right (+ count): remove N characters from the left/right",
           "舍弃左侧 / 舍弃右侧（+ 数量）：从左侧/右侧删除 N 个字符"},
          {"Keep Left / Keep Right (+ count): keep only N characters from the left/right",
           "保留左侧 / 保留右侧（+ 数量）：只保留左侧/右侧的 N 个字符"},
          {"Multiple options can be combined; they apply in the listed order",
           "多个选项可以组合使用，按列出的顺序生效"},
      }),
      subTitle("Filter", "筛选"),
      bullets({
          {"Choose from the dropdown: All, Numbers Only, Letters Only, Alphanumeric, Custom",
           "从下拉列表中选择：全部、仅数字、仅字母、字母数字、自定义"},
          {"Preset modes display their character set read-only in the box below (e.g. All → ALL, Numbers "
           "Only → "
           "0123456789)",
           "预设模式会在下方的框中以只读方式显示其字符集（例如 全部 → ALL，仅数字 → 0123456789）"},
          {"Custom: edit the allowed character set manually; characters not in the set are removed from the "
           "data",
           "自定义：手动编辑允许的字符集；不在字符集中的字符会从数据中删除"},
      }),
      relatedSections({9, 12}),
  };
}

ManualColumn _buildSharedVariables() {
  return {
      paragraph("Shared variables allow multiple components to reference the same data source. When the data "
                "source is "
                "updated, all components referencing the variable are updated in sync.",
                "共享变量允许多个组件引用同一个数据源。数据源更新时，所有引用该变量的组件都会同步更新。"),
      subTitle("Create a Shared Variable", "创建共享变量"),
      bullets({
          {"Select a component on the canvas, then click the \"Data Link\" button in the right property "
           "panel",
           "在画布上选中一个组件，然后点击右侧属性面板中的“数据链接”按钮"},
          {"In Data Type, choose \"Shared Variable\"", "在数据类型中选择“共享变量”"},
          {"Choose \"New shared data connection\" and enter the shared variable name",
           "选择“新建共享数据连接”并输入共享变量名称"},
          {"Click confirm; the shared variable is created and automatically linked to the current component",
           "点击确认，共享变量即被创建并自动链接到当前组件"},
          {"The created shared variable appears in the \"Shared Variables\" list at the bottom of the left "
           "sidebar",
           "创建的共享变量会出现在左侧栏底部的“共享变量”列表中"},
      }),
      subTitle("Reference an Existing Shared Variable", "引用已有共享变量"),
      bullets({
          {"Select another component and open the data linking dialog", "选中另一个组件并打开数据链接对话框"},
          {"In Data Type, choose \"Shared Variable\"", "在数据类型中选择“共享变量”"},
          {"Choose \"Use existing shared data connection\" and pick a previously created variable from the "
           "dropdown",
           "选择“使用已有共享数据连接”，并从下拉列表中选择先前创建的变量"},
          {"The same shared variable can be referenced by any number of components",
           "同一个共享变量可以被任意数量的组件引用"},
      }),
      subTitle("Manage Shared Variables", "管理共享变量"),
      paragraph("Manage created shared variables in the \"Shared Variables\" list at the bottom of the left "
                "sidebar:",
                "在左侧栏底部的“共享变量”列表中管理已创建的共享变量："),
      bullets({
          {"Click a shared variable: Opens the settings dialog to change the internal data type (Excel, "
           "Serial, "
           "DateTime, Input Variable, Constant) and its configuration",
           "点击共享变量：打开设置对话框，修改其内部数据类型（Excel、序列号、日期时间、输入变量、常量）及其配"
           "置"},
          {"Right-click menu → Rename: Change the name; all referencing components sync the new name "
           "automatically",
           "右键菜单 → 重命名：修改名称，所有引用它的组件会自动同步新名称"},
          {"Right-click menu → Settings: Same as single click, opens the settings dialog",
           "右键菜单 → 设置：与单击相同，打开设置对话框"},
          {"Right-click menu → Delete: Deletes the shared variable and removes all references in components",
           "右键菜单 → 删除：删除该共享变量，并移除组件中的所有引用"},
          {"After modifying the data source configuration, all referencing components are updated in sync",
           "修改数据源配置后，所有引用它的组件都会同步更新"},
      }),
      subTitle("Use Cases", "使用场景"),
      bullets({
          {"The same serial number needs to appear at multiple positions on the label",
           "同一个序列号需要出现在标签的多个位置"},
          {"A text component and a barcode component need to display the same data",
           "文字组件和条码组件需要显示相同的数据"},
          {"Need to manage and modify the data source of multiple components uniformly",
           "需要统一管理和修改多个组件的数据源"},
      }),
      relatedSections({8}),
  };
}

ManualColumn _buildLayerManagement() {
  return {
      paragraph("Layer management controls the stacking order and visibility of components. The component "
                "list in the "
                "left sidebar shows the layer structure of all components.",
                "图层管理用于控制组件的叠放顺序和可见性。左侧栏的组件列表显示所有组件的图层结构。"),
      subTitle("Component List", "组件列表"),
      bullets({
          {"Top to bottom corresponds to components from front to back", "从上到下对应组件从前到后的顺序"},
          {"Each component shows a type icon and name", "每个组件显示类型图标和名称"},
          {"Visibility (eye) and lock status icons are shown on the right",
           "右侧显示可见性（眼睛）和锁定状态图标"},
          {"Supports drag-to-reorder of layers", "支持拖动调整图层顺序"},
      }),
      subTitle("Multi-Select Operations", "多选操作"),
      bullets({
          {"Hold Ctrl and click to multi-select components", "按住 Ctrl 点击可多选组件"},
          {"Hold Shift and click to range select", "按住 Shift 点击可范围选择"},
          {"After multi-select, batch move, delete, or group", "多选后可批量移动、删除或组合"},
      }),
      subTitle("Layer Adjustment", "层级调整"),
      bullets({
          {"Bring to Front: Ctrl+↑, moves the component to the front", "置于顶层：Ctrl+↑，将组件移到最前面"},
          {"Send to Back: Ctrl+↓, moves the component to the back", "置于底层：Ctrl+↓，将组件移到最后面"},
          {"Bring Forward: Ctrl+Shift+↑", "上移一层：Ctrl+Shift+↑"},
          {"Send Backward: Ctrl+Shift+↓", "下移一层：Ctrl+Shift+↓"},
          {"Layer adjustments are also available via the right-click menu", "也可以通过右键菜单调整层级"},
      }),
      subTitle("Hide Components", "隐藏组件"),
      bullets({
          {"Click the eye icon in the component list to toggle a component's visibility",
           "点击组件列表中的眼睛图标可切换组件的可见性"},
          {"Hidden components appear semi-transparent in the layer list and are skipped when printing",
           "隐藏的组件在图层列表中呈半透明显示，打印时会被跳过"},
      }),
      subTitle("Lock Component", "锁定组件"),
      bullets({
          {"Click the lock icon in the component list to lock/unlock", "点击组件列表中的锁图标可锁定/解锁"},
          {"The shortcut Ctrl+L can also be used", "也可以使用快捷键 Ctrl+L"},
          {"Locked components cannot be selected, moved, or edited", "锁定的组件无法被选中、移动或编辑"},
      }),
      relatedSections({4, 11}),
  };
}

ManualColumn _buildGroupAndAlign() {
  return {
      paragraph("Grouping and alignment features help you precisely arrange multiple components.",
                "组合和对齐功能可以帮助您精确排列多个组件。"),
      subTitle("Group Operations", "组合操作"),
      bullets({
          {"Select multiple components and use Ctrl+G to group", "选中多个组件后使用 Ctrl+G 组合"},
          {"Grouped components move and operate as a single unit", "组合后的组件作为一个整体移动和操作"},
          {"Use Ctrl+Shift+G to ungroup", "使用 Ctrl+Shift+G 取消组合"},
          {"After ungrouping, components return to being independent", "取消组合后，组件恢复为各自独立"},
      }),
      subTitle("Alignment Tools", "对齐工具"),
      paragraph("After selecting multiple components, use alignment features via the right-click menu:",
                "选中多个组件后，可通过右键菜单使用对齐功能："),
      bullets({
          {"Align Left: Align all left edges to the leftmost component",
           "左对齐：所有左边缘对齐到最左侧的组件"},
          {"Align Right: Align all right edges to the rightmost component",
           "右对齐：所有右边缘对齐到最右侧的组件"},
          {"Align Top: Align all top edges to the topmost component",
           "顶部对齐：所有上边缘对齐到最上方的组件"},
          {"Align Bottom: Align all bottom edges to the bottommost component",
           "底部对齐：所有下边缘对齐到最下方的组件"},
          {"Center Horizontally: Align all components centered horizontally",
           "水平居中：所有组件水平居中对齐"},
          {"Center Vertically: Align all components centered vertically", "垂直居中：所有组件垂直居中对齐"},
      }),
      subTitle("Copy & Paste", "复制与粘贴"),
      bullets({
          {"Use Ctrl+C to copy selected components", "使用 Ctrl+C 复制选中的组件"},
          {"Use Ctrl+V to paste (offsets a certain distance from the original position)",
           "使用 Ctrl+V 粘贴（与原位置偏移一定距离）"},
          {"Use Ctrl+X to cut components", "使用 Ctrl+X 剪切组件"},
          {"Supports copying multiple components (including groups)", "支持复制多个组件（包括组合）"},
      }),
      relatedSections({4, 10, 15}),
  };
}

ManualColumn _buildPrintAndPreview() {
  return {
      paragraph("Print & Preview lets you preview the label and configure print parameters before printing. "
                "Click the "
                "\"Print & Preview\" button on the top toolbar or use Ctrl+P to open.",
                "打印与预览可以在打印前预览标签并配置打印参数。点击顶部工具栏的“打印与预览”按钮或使用 Ctrl+P "
                "打开。"),
      tipBox("Tip: A printer must be connected before Print & Preview can be used (except in Compatibility "
             "Mode, see "
             "the \"Compatibility Mode\" section).",
             "提示：使用打印与预览前必须先连接打印机（兼容模式除外，见“兼容模式”章节）。"),
      subTitle("Preview Area", "预览区域"),
      bullets({
          {"The central area shows the print preview of the label", "中间区域显示标签的打印预览"},
          {"Supports mouse wheel zoom for the preview view", "预览视图支持鼠标滚轮缩放"},
          {"The page navigation at the bottom allows switching between pages",
           "底部的页面导航可在各页之间切换"},
          {"Supports single-page and two-page side-by-side view modes", "支持单页和双页并排两种查看模式"},
      }),
      subTitle("Print Settings", "打印设置"),
      bullets({
          {"Select Printer: Choose from the list of connected printers",
           "选择打印机：从已连接的打印机列表中选择"},
          {"Print Quantity (P): Total number of labels to print", "打印数量（P）：要打印的标签总数"},
          {"Copies (C): Number of copies per label", "份数（C）：每个标签打印的份数"},
          {"Actual Total = Print Quantity × Copies", "实际总数 = 打印数量 × 份数"},
      }),
      subTitle("Offset Settings", "偏移设置"),
      bullets({
          {"Vertical Offset (T): Vertical offset of the label on the paper, in millimeters",
           "垂直偏移（T）：标签在纸张上的垂直偏移量，单位为毫米"},
          {"Horizontal Offset (L): Horizontal offset of the label on the paper, in millimeters",
           "水平偏移（L）：标签在纸张上的水平偏移量，单位为毫米"},
          {"Used for fine-tuning the print position on the paper", "用于微调纸张上的打印位置"},
      }),
      subTitle("Print Parameters", "打印参数"),
      bullets({
          {"Print Speed: in inches/sec; the adjustable range depends on the printer resolution",
           "打印速度：单位为英寸/秒，可调范围取决于打印机分辨率"},
          {"Print Darkness: higher values produce darker output", "打印浓度：数值越高，打印效果越深"},
          {"Print Mode: Thermal / Thermal Transfer", "打印模式：热敏 / 热转印"},
          {"Media Type: Continuous / Non-continuous (gap paper); the initial value is read from the "
           "printer's current "
           "setting, and changes are sent with the print job",
           "介质类型：连续纸 / 非连续纸（间隙纸）；初始值读取自打印机的当前设置，修改会随打印任务一起发送"},
      }),
      subTitle("Print to File", "打印到文件"),
      bullets({
          {"Check the \"Print to File\" option", "勾选“打印到文件”选项"},
          {"Print data is not sent to the printer", "打印数据不会发送到打印机"},
          {"Print instructions are saved to a .txt file instead", "打印指令会改为保存到 .txt 文件中"},
          {"Useful for debugging or offline printing", "适用于调试或离线打印"},
      }),
      relatedSections({2, 8, 13}),
  };
}

ManualColumn _buildRFID() {
  return {
      paragraph("RFID programming writes data to the RFID chip while printing a label. Click the \"RFID\" "
                "button on "
                "the bottom toolbar to open the configuration.",
                "RFID 编程会在打印标签的同时将数据写入 RFID 芯片。点击底部工具栏的“RFID”按钮打开配置。"),
      subTitle("Basic Concepts", "基本概念"),
      bullets({
          {"RFID labels contain a chip that can store electronic data", "RFID 标签内含可存储电子数据的芯片"},
          {"Data can be written to the RFID at print time, combining label printing and data writing",
           "可在打印时将数据写入 RFID，将标签打印与数据写入合二为一"},
          {"RFID data is not shown as a visible component on the canvas",
           "RFID 数据不会作为可见组件显示在画布上"},
      }),
      subTitle("Memory Regions", "内存区域"),
      bullets({
          {"EPC Region: Electronic Product Code, typically used for product identification",
           "EPC 区：电子产品代码，通常用于产品标识"},
          {"USER Region: User data region, freely writable for custom data",
           "USER 区：用户数据区，可自由写入自定义数据"},
          {"Storage capacity may vary between chip models", "不同芯片型号的存储容量可能不同"},
      }),
      subTitle("Data Configuration", "数据配置"),
      bullets({
          {"Choose the memory region to write (EPC / USER)", "选择要写入的内存区域（EPC / USER）"},
          {"Enter the hexadecimal data to write", "输入要写入的十六进制数据"},
          {"RFID data also supports data linking", "RFID 数据同样支持数据链接"},
      }),
      linkBullet(
          "Use serial numbers, Excel data, etc. to dynamically generate RFID data. For details see the ",
          "可使用序列号、Excel数据等动态生成RFID数据，详细配置请参阅", 8),
      subTitle("Password Settings", "密码设置"),
      bullets({
          {"Access password and kill password can be set", "可以设置访问密码和灭活密码"},
          {"Access password protects read/write permissions", "访问密码用于保护读写权限"},
          {"Kill password permanently disables the RFID chip", "灭活密码会永久停用 RFID 芯片"},
      }),
      relatedSections({8, 12}),
  };
}

ManualColumn _buildCompatibilityMode() {
  return {
      paragraph(
          "Compatibility Mode is designed for older ZANTOR printers that do not support the QV protocol. "
          "When "
          "enabled, the app skips all SDK communication with the printer and keeps only the Label Editor "
          "accessible, sending print data directly to the printer over IP/port.",
          "兼容模式专为不支持 QV 协议的旧款 ZANTOR 打印机设计。启用后，应用会跳过与打印机的所有 SDK "
          "通信，只保留标签编辑器可用，"
          "并通过 IP/端口直接将打印数据发送到打印机。"),
      tipBox(
          "Compatibility Mode only applies to older models. New printers (Dorrin/QV/Pimora/Kelmar series) "
          "keep the "
          "original UI and feature set unchanged.",
          "兼容模式仅适用于旧款机型。新款打印机（Dorrin/QV/Pimora/Kelmar 系列）保持原有的界面和功能不变。"),
      subTitle("When to Use", "何时使用"),
      bullets({
          {"The connected printer is an older model without QV protocol support",
           "所连接的打印机是不支持 QV 协议的旧款机型"},
          {"Old printers connected via USB will auto-enable Compatibility Mode",
           "通过 USB 连接的旧款打印机会自动启用兼容模式"},
          {"Old printers connected over the network require manually enabling the mode and filling in "
           "IP/port",
           "通过网络连接的旧款打印机需要手动启用该模式并填写 IP/端口"},
      }),
      subTitle("Enable / Disable", "启用与关闭"),
      bullets({
          {"Auto-enable: When the app detects an old printer (typically via USB), Compatibility Mode is "
           "activated "
           "automatically",
           "自动启用：当应用检测到旧款打印机时（通常通过 USB），会自动启用兼容模式"},
          {"Manual enable: Click the printer button on the top bar; in the printer list popup, click the "
           "\"Compatibility Mode\" button below \"Connect\"",
           "手动启用：点击顶部栏的打印机按钮，在打印机列表弹窗中点击“连接”下方的“兼容模式”按钮"},
          {"Disable: Click the \"Compatibility Mode\" button again to turn it off; the app restores the full "
           "feature set",
           "关闭：再次点击“兼容模式”按钮即可关闭，应用恢复全部功能"},
          {"The mode preference is persisted across app restarts", "该模式设置在应用重启后依然保留"},
      }),
      subTitle("UI Differences", "界面差异"),
      bullets({
          {"The sidebar shows only the \"Label Editor\" menu; other modules are hidden",
           "侧边栏只显示“标签编辑器”菜单，其他模块被隐藏"},
          {"The floating button on the right of the canvas is hidden", "画布右侧的悬浮按钮被隐藏"},
          {"A gear icon \"Printer Settings\" button appears to the left of \"Open File\" on the label editor "
           "top bar",
           "标签编辑器顶部栏的“打开文件”左侧会出现一个齿轮图标的“打印机设置”按钮"},
          {"The \"Print & Preview\" button is enabled regardless of physical connection",
           "无论是否实际连接，“打印与预览”按钮均可用"},
      }),
      subTitle("Printer Settings Dialog", "打印机设置弹窗"),
      bullets({
          {"Click the gear icon on the top bar to open the dialog", "点击顶部栏的齿轮图标打开弹窗"},
          {"IP: IPv4 address of the target printer", "IP：目标打印机的 IPv4 地址"},
          {"Port: Printer network port (default 9100)", "端口：打印机网络端口（默认为 9100）"},
          {"Resolution: Choose the printer DPI (203 / 300 / 600)",
           "分辨率：选择打印机的 DPI（203 / 300 / 600）"},
          {"Before saving, a one-shot TCP connectivity test is performed against IP/port; on failure the "
           "dialog reports "
           "the error and refuses to save",
           "保存前会对 IP/端口进行一次 TCP 连通性测试；测试失败时弹窗会报告错误并拒绝保存"},
      }),
      subTitle("Resolution Change", "分辨率变化"),
      bullets({
          {"After changing DPI, the X-Dimension of 1D / 2D barcodes on the canvas is recalculated "
           "proportionally",
           "修改 DPI 后，画布上一维码/二维码的 X 尺寸会按比例重新计算"},
          {"Label dimensions and component positions remain unchanged", "标签尺寸和组件位置保持不变"},
          {"Other component properties (font size, image size, etc.) are not rescaled",
           "其他组件属性（字号、图片尺寸等）不会重新缩放"},
      }),
      subTitle("Print Output Differences", "打印数据差异"),
      bullets({
          {"In compatibility mode, text / image / box / 1D / 2D barcode components are encoded in PCX format "
           "(parseable "
           "by older printers)",
           "兼容模式下，文字/图片/矩形/一维码/二维码组件以 PCX 格式编码（旧款打印机可以解析）"},
          {"PNG format is restored when exiting compatibility mode", "退出兼容模式后恢复为 PNG 格式"},
          {"Print data is sent directly to the configured IP/port via TCP (port 9100 by default)",
           "打印数据通过 TCP 直接发送到所配置的 IP/端口（默认端口 9100）"},
      }),
      subTitle("Switching Printers", "切换打印机"),
      bullets({
          {"When switching from a new model to an old model, the app skips the SDK close/reconnect step to "
           "avoid errors "
           "caused by unresponsive old machines",
           "从新款机型切换到旧款机型时，应用会跳过 SDK 的关闭/重连步骤，以避免旧机器无响应导致的错误"},
          {"When multiple printers are connected, switch the active printer via the printer switcher at the "
           "bottom-left",
           "连接多台打印机时，可通过左下角的打印机切换器切换当前打印机"},
          {"Switching to a new model automatically exits the auto-enabled compatibility state (manual mode "
           "is preserved)",
           "切换到新款机型会自动退出自动启用的兼容状态（手动启用的模式会保留）"},
      }),
      relatedSections({0, 2, 12}),
  };
}

ManualColumn _buildShortcuts() {
  return {
      paragraph("Below are the common keyboard shortcuts for the label editor.",
                "以下是标签编辑器的常用快捷键列表。"),
      subTitle("File Operations", "文件操作"),
      shortcutTable({
          {"Ctrl+S", {"Save File", "保存文件"}},
          {"Ctrl+P", {"Print & Preview", "打印与预览"}},
      }),
      gap(16),
      subTitle("Editing Operations", "编辑操作"),
      shortcutTable({
          {"Ctrl+Z", {"Undo", "撤销"}},
          {"Ctrl+Shift+Z", {"Redo", "重做"}},
          {"Ctrl+C", {"Copy", "复制"}},
          {"Ctrl+V", {"Paste", "粘贴"}},
          {"Ctrl+X", {"Cut", "剪切"}},
          {"Ctrl+A", {"Select All", "全选"}},
          {"Ctrl+G", {"Group", "组合"}},
          {"Ctrl+Shift+G", {"Ungroup", "取消组合"}},
          {"Ctrl+L", {"Lock / Unlock", "锁定/解锁"}},
          {"Delete", {"Delete", "删除"}},
      }),
      gap(16),
      subTitle("View Operations", "视图操作"),
      shortcutTable({
          {"H", {"Toggle Mouse Mode (Pan / Select)", "切换鼠标模式（平移/选择）"}},
          {"Ctrl++", {"Zoom In", "放大"}},
          {"Ctrl+-", {"Zoom Out", "缩小"}},
          {"↑ ↓ ← →", {"Move Component (1 px)", "移动组件（1像素）"}},
          {"Shift+↑↓←→", {"Move Component (5 px)", "移动组件（5像素）"}},
          {"Ctrl+↑", {"Bring to Front", "置于顶层"}},
          {"Ctrl+↓", {"Send to Back", "置于底层"}},
          {"Ctrl+Shift+↑", {"Bring Forward", "上移一层"}},
          {"Ctrl+Shift+↓", {"Send Backward", "下移一层"}},
      }),
      relatedSections({4, 11}),
  };
}

QString icon(const char *name) {
  return QStringLiteral("assets/label_editor/manual/") + QLatin1String(name) + QStringLiteral(".svg");
}

}  // namespace

const QList<Section> &sections() {
  static const QList<Section> table = {
      {icon("dashboard"), text("Interface Overview", "界面概览"), &_buildInterfaceOverview, {1, 2, 3, 15}},
      {icon("folder"), text("File Management", "文件管理"), &_buildFileManagement, {0, 2}},
      {icon("gear"), text("Label Settings", "标签设置"), &_buildLabelSettings, {12}},
      {icon("add_box"), text("Add Components", "添加组件"), &_buildAddComponents, {5, 6, 7, 13}},
      {icon("pencil"), text("Edit Components", "编辑组件"), &_buildEditComponents, {10, 11, 15}},
      {icon("text_fields"), text("Text Component", "文字组件"), &_buildTextComponent, {4, 8}},
      {icon("qr_code"), text("Barcode Component", "条码组件"), &_buildBarcodeComponent, {4, 8}},
      {icon("grid"), text("Table Component", "表格组件"), &_buildTableComponent, {3, 4}},
      {icon("link"), text("Data Linking", "数据链接"), &_buildDataLinking, {9, 12}},
      {icon("share"), text("Shared Variables", "共享变量"), &_buildSharedVariables, {8}},
      {icon("layers"), text("Layer Management", "图层管理"), &_buildLayerManagement, {4, 11}},
      {icon("group"), text("Group & Align", "分组与对齐"), &_buildGroupAndAlign, {4, 10, 15}},
      {icon("printer"), text("Print & Preview", "打印与预览"), &_buildPrintAndPreview, {2, 8, 13}},
      {icon("nfc"), text("RFID Programming", "RFID编程"), &_buildRFID, {8, 12}},
      {icon("restore"), text("Compatibility Mode", "兼容模式"), &_buildCompatibilityMode, {0, 2, 12}},
      {icon("keyboard"), text("Shortcuts", "快捷键"), &_buildShortcuts, {4, 11}},
  };
  return table;
}

ManualColumn buildSectionContent(int index) {
  if (index < 0 || index >= SectionCount)
    return {};
  return sections().at(index).build();
}

Text linkText(int section) {
  if (section < 0 || section >= SectionCount)
    return {};
  const Text &title = sections().at(section).title;
  return {QLatin1Char('"') + title.en + QLatin1Char('"'),
          QStringLiteral("「") + title.zh + QStringLiteral("」")};
}

}  // namespace user_manual_content
