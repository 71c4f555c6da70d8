// The manual's sections on the editor and its elements: overview, files, label settings,
// adding and editing components, texts, codes and tables.
#include "label_editor/views/help/user_manual_blocks.h"

namespace user_manual_content::detail {

// Takes no arguments and keeps nothing between calls, so the section table can hold its address
// and run it whenever the column is wanted. The blocks stand in reading order: an introduction, a
// sub-title with its bullets for each screen area, then the related row. A sub-title and its
// bullets are separate blocks tied only by being neighbours, so they have to be moved together.
// The introduction speaks of four areas, which matches the four sub-titles; a fifth would need
// that sentence changed in both languages.
ManualColumn _buildInterfaceOverview() {
  // Long texts are split into adjacent literals, which the compiler joins with nothing between
  // them. An English piece that runs on therefore needs its own space at the end: "tabs " and
  // "with unsaved changes" give "tabs with unsaved changes". A break inside a Chinese sentence
  // needs none. The comma after the last English piece is what parts the two languages. The
  // closing 1, 2, 3 and 15 are positions in the section table: File Management, Label Settings,
  // Add Components and Shortcuts.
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

// The figures here, six recent files shown, fifteen remembered and five seconds between
// auto-saves, are typed into the sentences. No constant from the editor feeds them, so a change in
// behaviour has to be carried into the English and the Chinese string by hand. Names repeat in the
// same way: "New File" and "Open File" appear as cards under the welcome screen and again under
// New Label and Open Label, and "Untitled" comes back in the bullet on closing tabs.
ManualColumn _buildFileManagement() {
  // English strings can hold characters beyond ASCII too: the bullet on closing tabs has a long
  // dash in both languages. Read as Latin-1, its three UTF-8 bytes would show as three wrong
  // characters. Straight quotes inside the English need a backslash, while the Chinese “ and ” do
  // not end a literal. The related row names Interface Overview (0) and Label Settings (2). Such
  // links need not be mutual: section 0 lists 3, but 3 does not list 0.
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

// The letters in brackets, P, L, W, H, R and G, are the same in both languages and have to stay so
// when one string is edited. By the definitions given in the bullets, a layout takes L + columns ×
// W + (columns − 1) × G. Two 40 mm labels with a 2 mm left margin and a 3 mm gap need 2 + 80 + 3 =
// 85 mm, which is more than an 80 mm roll and is the case the red warning bullet describes.
ManualColumn _buildLabelSettings() {
  // The one related index, 12, is Print & Preview, and it still needs its inner braces because the
  // builder takes an initializer list. The same list stands in this section's row of the table,
  // written separately: this one goes into a block of the column, the other into the row's related
  // field. Nothing here compares them, so an edit to one belongs in both. The "Page Setup" button
  // is also named in the interface overview's bullets on the right panel.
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

// The Table and RFID parts pass the reader on to sections 7 and 13 instead of giving the details
// here. The link bullet stores just the index, and the title comes from the table through
// linkText. For target 7 the pieces read: See details in the "Table Component" section, and in
// Chinese 详细操作见「表格组件」章节. The English prefix ends in a space because linkText starts straight with
// the quote; without it the quote would touch "the".
ManualColumn _buildAddComponents() {
  // A link bullet is a block of its own, since an entry of a bullets block is a plain Text with no
  // place for a target. Each one follows the bullets of its part and comes before the next
  // sub-title; placed later, it would seem to belong to another component. The RFID sub-title
  // passes the same word twice because Text::in has no fallback: an empty second string would
  // leave the heading blank in Chinese. The related row 5, 6, 7, 13 names both link targets again.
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

// Keys and step sizes are plain words in these bullets: Ctrl+L, Ctrl+Z, Ctrl+Shift+Z, 1 and 5
// pixels for the arrow keys, 128 undo steps. They are not read from the editor's key handling, so
// a new binding or limit has to be entered here in both languages. Shortcuts has its own builder
// at index 15, which shares no strings with this one, and File Management names Ctrl+S; look there
// as well when a key changes.
ManualColumn _buildEditComponents() {
  // The rotation angles are written with commas here and with slashes in the text component's
  // section, so a search for one form misses the other. This column has no link bullet; its way on
  // to other sections is the related row, with Layer Management (10), Group & Align (11) and
  // Shortcuts (15). In the table, sections 5, 6, 7, 10, 11 and 15 list this one as 4, so moving
  // its row would send all six of those links to another section.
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

// Multi-line mode runs through three parts of this column, which have to agree. Inline Editing
// gives it a different saving key, Ctrl+Enter instead of Enter. Its own part says that the height
// is calculated from the wrapped text, which fits with just the left and right borders being
// draggable. Sideways Rotation says that the two modes switch each other off. Line spacing is a
// multiplier in the text: at 1.5, a natural line height of 20 becomes 30, and 1.0 leaves it at 20.
ManualColumn _buildTextComponent() {
  // The Data Linking sub-title is typed text, while the link bullet below it takes its title from
  // row 8 of the table. Renaming that section changes the link and leaves this heading as it was.
  // The Chinese link reads 详细说明见「数据链接」章节. Index 8 stands twice in this column, as the link's
  // target and in the related row after Edit Components (4), and once more in the table's own
  // list, so a shift of Data Linking has to reach all three.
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

// The barcode types are listed twice in the manual: with a description each here, and as a single
// sentence per group in the section on adding components. Both now name the same ten 1D and four
// 2D types, so a type that is added, dropped or renamed has to change in both places and in both
// languages. Here a type is one bullet pair; there it is a word inside a longer string, split
// across literals, where the separating comma and space matter.
ManualColumn _buildBarcodeComponent() {
  // ITF encodes digits in pairs, one in the bars and one in the spaces between them, which is why
  // its bullet asks for an even count: 1234 can be encoded as it is, 123 cannot. The link bullet
  // goes to section 8 like the one in the text component's section but with other opening words,
  // since the prefix is chosen at each use while the suffix is fixed in the builder. In English it
  // reads: For more details see the "Data Linking" section.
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

// Two ways of inserting are described because their limits differ: the grid picker covers 10 x 8,
// while custom mode goes up to 50 rows and 50 columns. A table of 20 rows and 3 columns lies
// outside the grid and needs the second way. These limits are text in both languages, with "3 x 3"
// as the sample size. The section on adding components sends its readers here through target 7, so
// this builder's row has to keep that position or the target has to follow.
ManualColumn _buildTableComponent() {
  // The two tip boxes depend on where they stand. The first warns that a changed row or column
  // count clears merged cells, so it comes right after the bullet on editing those counts and
  // before the part on merging. The second explains that cells hold no text, and closes the column
  // ahead of the related row. A tip is a block with one text and not a bullet entry, so it ends
  // the list before it. The related indexes 3 and 4 are Add Components and Edit Components.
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

}  // namespace user_manual_content::detail
