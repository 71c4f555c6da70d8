// The manual's sections on working with documents: data links, shared variables, layers,
// grouping, printing, RFID, compatibility mode and the shortcuts.
#include "label_editor/views/help/user_manual_blocks.h"

namespace user_manual_content::detail {

// Returns the data linking section as a column of blocks in reading order. Text helpers take the
// English string first and the Chinese second, so an edit to one language needs the matching edit
// in the other. Long texts are split into adjacent literals that the compiler joins with nothing
// between them. An English piece must therefore carry its own space at the break, as "dragged "
// before "by any", while the Chinese pieces need none. The only comma between the two languages
// ends the first argument; losing it would fuse both texts into one string.
ManualColumn _buildDataLinking() {
  // The Character Template, Character Count, Truncate and Filter subsections stand in the reverse
  // of the order in which the text says processing runs. Traced by that order, "AB-12345" with
  // Numbers Only becomes "12345", Discard Left 1 gives "2345", Min Characters 6 padded on the left
  // with "0" gives "002345", and the template "CODE-*" yields "CODE-002345". Within Truncate the
  // listed order counts too: "AB123" with Discard Left 2 then Keep Left 2 gives "12", whereas
  // keeping first would leave nothing. Keep the bullets in that sequence when adding an option.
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

// Builds the section that the linkBullet call in _buildDataLinking points to with the number 9,
// and points back with relatedSections({8}). Those section numbers are plain integers written by
// hand, so renumbering the manual means updating them in each builder that uses them; a stale
// number would still compile. The quoted option names, such as "New shared data connection", are
// literal text as well, and must be edited here if the dialog labels change, in both languages.
ManualColumn _buildSharedVariables() {
  // The text separates the variable from the components that refer to it. Creating one also links
  // the current component, while a second component has to pick the existing variable from the
  // dropdown. Changing the source or the name reaches all referencing components: if a text and a
  // barcode share a serial number, one edit updates both. Deletion is the step with wide effect,
  // since it also strips the references from components, so that warning should stay beside the
  // menu entry. The inner data type list leaves out Shared Variable itself.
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

// Builds the section on stacking order, visibility and locking. The shortcuts named in its
// bullets, the four Ctrl and Ctrl+Shift arrow combinations and Ctrl+L, are typed again in the
// tables of _buildShortcuts, with no shared constant behind them. A changed key binding therefore
// has to be edited in both builders and in both language strings of the bullets here, otherwise
// the manual contradicts itself.
ManualColumn _buildLayerManagement() {
  // The first bullet fixes the direction on which the rest depends: the top of the list is the
  // front of the canvas. With a list A, B, C, D from top to bottom, Bring to Front on D gives D,
  // A, B, C, while Bring Forward on D moves it one step and gives A, B, D, C. Hiding affects
  // output as well as the view, because hidden components are described as skipped when printing.
  // Locking is described as blocking selection, moving and editing, and says nothing of printing,
  // so the two states should not be explained as one.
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

// Builds the section on grouping, alignment and the clipboard. Its related links are 4, 10 and 15,
// whereas _buildLayerManagement lists 4 and 11. Such lists are chosen separately in each builder
// and need not be mirror images, so adding a link here creates no link back from the target. The
// keys for grouping, ungrouping, copy, paste and cut also appear in the editing table of
// _buildShortcuts and have to agree with it.
ManualColumn _buildGroupAndAlign() {
  // The edge alignment bullets name the outermost component as the reference, not the first one
  // selected. For left edges at 10, 25 and 40, Align Left brings all of them to 10, so the
  // leftmost component stays where it is. Align Right works from the rightmost right edge in the
  // same way. The two centring bullets name no reference component, and the wording should not
  // suggest one. Paste is described as offset from the original, which tells the reader why a copy
  // doesn't land exactly on top of its source.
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

// Builds the section on previewing and print parameters. The tip box refers to the "Compatibility
// Mode" section by its title inside the text, not through a section number, so renaming that
// section means changing this sentence in both languages. The exception it states also has to
// match _buildCompatibilityMode, which says the button is enabled regardless of physical
// connection. Changing the rule in one place would leave the manual giving two different answers.
ManualColumn _buildPrintAndPreview() {
  // Quantity and copies multiply: a Print Quantity of 10 with 3 Copies gives 30 labels, which is
  // why the total has its own bullet after the two inputs. The units are part of the text and are
  // not supplied by a helper: offsets are in millimetres and speed is in inches per second, so
  // both languages must state the same unit. The speed bullet gives no fixed range because the
  // range depends on the printer resolution. Print to File replaces sending, so a reader should
  // expect a .txt file and no printed label.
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

// Builds the section on writing chip data during printing. It leaves the setup of serial numbers
// and Excel sources to the data linking section, reached through linkBullet with the number 8, so
// those steps are maintained in one place. The bullet on data linking support and the link below
// it belong together: the bullet states the feature and the link shows where to configure it.
// Moving one without the other would separate the claim from its instructions.
ManualColumn _buildRFID() {
  // linkBullet is a block of its own, outside the bullets list, because it takes a section number
  // besides the two strings. Its texts stop in mid-sentence so that the link can complete them;
  // the English one ends with a space to keep the words apart, while the Chinese one needs none.
  // Entered data is described as hexadecimal, so an example added here should use only 0-9 and
  // A-F. The two passwords differ in effect: the access password guards reading and writing, while
  // the kill password disables the chip permanently, and that word must survive any rewording.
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

// Builds the section on the mode for older printers that lack the QV protocol. Its subsections
// follow the reader's path: whether the mode applies, how to switch it on, what changes on screen,
// then connection settings, resolution, output and switching printers. Several statements depend
// on one another, since the printer settings button and the direct sending to an IP address and
// port belong to the mode itself. The default port 9100 is written in two subsections, in both
// languages, so a new default means four edits.
ManualColumn _buildCompatibilityMode() {
  // Two ways of entering the mode have to be kept apart. Detection of an old printer, typically
  // over USB, switches it on automatically, and moving to a new model then switches it off; a mode
  // enabled by hand is preserved through the same move. Network printers need the manual route
  // because the reader must supply the IP address and port. The connection test comes before
  // saving, so a failed test means the entered settings are refused. On a DPI change only the
  // barcode X-Dimension is recalculated, while label size, positions, font sizes and image sizes
  // stay as they were.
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

// Builds the reference tables of key combinations. Most of the same keys are also mentioned in the
// prose of the layer, grouping and printing builders, so this is a second copy to keep in step,
// not a source they read from. An entry has a different shape from a bullet: the key text comes
// first and is shared by both languages, followed by a nested pair with the English and Chinese
// descriptions. Without the inner braces an entry would no longer have that key-and-pair form.
ManualColumn _buildShortcuts() {
  // The tables are separated by explicit gap(16) blocks placed before the next subtitle, and none
  // follows the last table, so a further table needs its own gap in front. "Ctrl++" and "Ctrl+-"
  // mean Ctrl with the plus or minus key; the second sign is the key, not a typing slip. Arrow
  // keys depend on the modifier: alone they move a component by 1 px, with Shift by 5 px, so three
  // presses with Shift move it 15 px, while with Ctrl the up and down arrows change the stacking
  // order and not the position.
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

}  // namespace user_manual_content::detail
