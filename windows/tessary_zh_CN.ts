<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CursorHotspotDialog</name>
    <message>
        <source>Hotspot X</source>
        <translation>热点 X</translation>
    </message>
    <message>
        <source>Hotspot Y</source>
        <translation>热点 Y</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Export Icon Set...</source>
        <translation>导出图标集(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Pointer Theme</source>
        <translation>鼠标指针主题(&amp;P)</translation>
    </message>
    <message>
        <source>Add &amp;Size...</source>
        <translation>添加尺寸(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Remove Page</source>
        <translation>删除页面(&amp;R)</translation>
    </message>
    <message>
        <source>Remove a Page</source>
        <translation>删除页面</translation>
    </message>
    <message>
        <source>Page &amp;Depth...</source>
        <translation>页面颜色深度(&amp;D)...</translation>
    </message>
    <message>
        <source>Add Size</source>
        <translation>添加尺寸</translation>
    </message>
    <message>
        <source>Size in pixels (1 to 256):</source>
        <translation>尺寸（像素，1 到 256）：</translation>
    </message>
    <message>
        <source>A size is 1 to 256 pixels.</source>
        <translation>尺寸须为 1 到 256 像素。</translation>
    </message>
    <message>
        <source>Make the new page from the nearest larger page? (No: empty)</source>
        <translation>用最接近的较大页面生成新页面吗？（否：空白页面）</translation>
    </message>
    <message>
        <source>Remove this page (%1) from the file? This cannot be undone.</source>
        <translation>从文件中删除此页面（%1）吗？此操作无法撤销。</translation>
    </message>
    <message>
        <source>Page Depth</source>
        <translation>页面颜色深度</translation>
    </message>
    <message>
        <source>Bits per pixel of this page:</source>
        <translation>此页面的每像素位数：</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>The images of the file, one page each</source>
        <translation>文件中的各个图像，每个一页</translation>
    </message>
    <message>
        <source>Next larger page</source>
        <translation>下一个更大的页面</translation>
    </message>
    <message>
        <source>Next smaller page</source>
        <translation>下一个更小的页面</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 is read-only.
Use a different name.</source>
        <translation>%1 是只读文件。
请换一个文件名。</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written.
Choose another folder.</source>
        <translation>无法写入文件夹 %1。
请选择其他文件夹。</translation>
    </message>
</context>
<context>
    <name>tessary::AniViewerWindow</name>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>无法播放 %1：%2</translation>
    </message>
</context>
<context>
    <name>tessary::ExpandedView</name>
    <message>
        <source>Edit view, %1 by %2 cells; cell %3, %4: transparent</source>
        <translation>编辑视图，%1 × %2 个格子；第 %3 列第 %4 行：透明</translation>
    </message>
    <message>
        <source>Edit view, %1 by %2 cells; cell %3, %4: red %5, green %6, blue %7</source>
        <translation>编辑视图，%1 × %2 个格子；第 %3 列第 %4 行：红 %5，绿 %6，蓝 %7</translation>
    </message>
</context>
<context>
    <name>tessary::IconSetWindow</name>
    <message>
        <source>Export Icon Set</source>
        <translation>导出图标集</translation>
    </message>
    <message>
        <source>, %1 bits</source>
        <translation>，%1 位</translation>
    </message>
    <message>
        <source>, drawn</source>
        <translation>，手绘</translation>
    </message>
    <message>
        <source>Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.cur;*.wmf)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.cur;*.wmf|All Files (*)|*</source>
        <translation>图片 (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.cur;*.wmf)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.cur;*.wmf|所有文件 (*)|*</translation>
    </message>
    <message>
        <source>Pictures (*.png;*.bmp;*.ico;*.cur;*.gif)|*.png;*.bmp;*.ico;*.cur;*.gif|All Files (*)|*</source>
        <translation>图片 (*.png;*.bmp;*.ico;*.cur;*.gif)|*.png;*.bmp;*.ico;*.cur;*.gif|所有文件 (*)|*</translation>
    </message>
    <message>
        <source>The current image</source>
        <translation>当前图像</translation>
    </message>
    <message>
        <source>A picture file</source>
        <translation>图片文件</translation>
    </message>
    <message>
        <source>A preset, or sizes from 1 to 256 separated by commas</source>
        <translation>选择预设，或输入 1 到 256 之间的尺寸，以逗号分隔</translation>
    </message>
    <message>
        <source>Pixel art (nearest neighbour: crisp pixels)</source>
        <translation>像素画（最近邻缩放，像素清晰）</translation>
    </message>
    <message>
        <source>Windows icon (.ico)</source>
        <translation>Windows 图标 (.ico)</translation>
    </message>
    <message>
        <source>Cursor (.cur)</source>
        <translation>光标 (.cur)</translation>
    </message>
    <message>
        <source>Linux application icons (hicolor folder)</source>
        <translation>Linux 应用程序图标（hicolor 文件夹）</translation>
    </message>
    <message>
        <source>PNG for 256 only</source>
        <translation>仅 256 尺寸使用 PNG</translation>
    </message>
    <message>
        <source>Never: every entry a bitmap (GTK reads them all)</source>
        <translation>从不：全部存为位图（GTK 均可读取）</translation>
    </message>
    <message>
        <source>Always: every 32-bit entry (smallest file)</source>
        <translation>总是：所有 32 位条目（文件最小）</translation>
    </message>
    <message>
        <source>Hotspot X</source>
        <translation>热点 X</translation>
    </message>
    <message>
        <source>Use a picture...</source>
        <translation>使用图片...</translation>
    </message>
    <message>
        <source>Make it</source>
        <translation>自动生成</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>导出...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Sizes</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Drawn by hand</source>
        <translation>手绘图像</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>导出为</translation>
    </message>
    <message>
        <source>PNG entries</source>
        <translation>PNG 条目</translation>
    </message>
    <message>
        <source>%1 is no picture Tessary can read.</source>
        <translation>Tessary 无法读取图片 %1。</translation>
    </message>
    <message>
        <source>none: every size is made</source>
        <translation>无：所有尺寸均自动生成</translation>
    </message>
    <message>
        <source>hicolor: </source>
        <translation>hicolor：</translation>
    </message>
    <message>
        <source>, as PNG files</source>
        <translation>，存为 PNG 文件</translation>
    </message>
    <message>
        <source>Making the preview...</source>
        <translation>正在生成预览...</translation>
    </message>
    <message>
        <source>Choose a picture and the sizes first.</source>
        <translation>请先选择图片和尺寸。</translation>
    </message>
    <message>
        <source>Icon Files (*.ico)|*.ico</source>
        <translation>图标文件 (*.ico)|*.ico</translation>
    </message>
    <message>
        <source>Cursor Files (*.cur)|*.cur</source>
        <translation>光标文件 (*.cur)|*.cur</translation>
    </message>
    <message>
        <source>Application icon name|*</source>
        <translation>应用程序图标名称|*</translation>
    </message>
    <message>
        <source>Making the sizes...</source>
        <translation>正在生成各个尺寸...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The icons are written to %1/hicolor as %2.png. %3</source>
        <translation>图标已写入 %1/hicolor，文件名为 %2.png。%3</translation>
    </message>
    <message>
        <source>The icon set is written to %1.</source>
        <translation>图标集已写入 %1。</translation>
    </message>
</context>
<context>
    <name>tessary::ImportWindow</name>
    <message>
        <source>Whole picture</source>
        <translation>整张图片</translation>
    </message>
</context>
<context>
    <name>tessary::PointerThemeWindow</name>
    <message>
        <source>Pointer Theme</source>
        <translation>鼠标指针主题</translation>
    </message>
    <message>
        <source>Cursors (*.cur;*.ani;*.ico)|*.cur;*.ani;*.ico|All Files (*)|*</source>
        <translation>光标 (*.cur;*.ani;*.ico)|*.cur;*.ani;*.ico|所有文件 (*)|*</translation>
    </message>
    <message>
        <source>Cursor pack (*.inf)|*.inf|All Files (*)|*</source>
        <translation>光标包 (*.inf)|*.inf|所有文件 (*)|*</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>Theme name</source>
        <translation>主题名称</translation>
    </message>
    <message>
        <source>Fill from Install.inf...</source>
        <translation>从 Install.inf 导入...</translation>
    </message>
    <message>
        <source>Export as Windows cursor pack...</source>
        <translation>导出为 Windows 光标包...</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Use as my pointer</source>
        <translation>设为我的鼠标指针</translation>
    </message>
    <message>
        <source>Restore previous pointer</source>
        <translation>恢复之前的鼠标指针</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Folder: %1</source>
        <translation>文件夹：%1</translation>
    </message>
    <message>
        <source>%1 is no cursor Tessary can read.</source>
        <translation>Tessary 无法读取光标 %1。</translation>
    </message>
    <message>
        <source> (no pointer on Linux: left out)</source>
        <translation>（Linux 上没有对应的指针，已略过）</translation>
    </message>
    <message>
        <source> (no pointer can be made of it: left out)</source>
        <translation>（无法用它制作指针，已略过）</translation>
    </message>
    <message>
        <source>What %1 gives each role:

%2</source>
        <translation>%1 为各个指针角色提供的光标：

%2</translation>
    </message>
    <message>
        <source>Choose a cursor for at least one role first.</source>
        <translation>请先为至少一个指针角色选择光标。</translation>
    </message>
    <message>
        <source>The theme needs a name of one line.</source>
        <translation>请为主题输入一行名称。</translation>
    </message>
    <message>
        <source>A pointer theme named “%1” is installed already (in the folder %2). Replace it?</source>
        <translation>名为“%1”的鼠标指针主题已经安装（文件夹 %2）。要替换它吗？</translation>
    </message>
    <message>
        <source>The pointer theme “%1” is installed.</source>
        <translation>鼠标指针主题“%1”已安装。</translation>
    </message>
    <message>
        <source>1 role takes the default pointer: no cursor was chosen for it.</source>
        <translation>有 1 个指针角色未选择光标，将使用默认指针。</translation>
    </message>
    <message>
        <source>%1 roles take the default pointers: no cursor was chosen for them.</source>
        <translation>有 %1 个指针角色未选择光标，将使用默认指针。</translation>
    </message>
    <message>
        <source>Some of it could not be done: see the details.</source>
        <translation>部分操作未能完成，请查看详细信息。</translation>
    </message>
    <message>
        <source>It is in %1 (the folder desktops know it by is %2).</source>
        <translation>安装位置：%1（桌面环境识别的文件夹名为 %2）。</translation>
    </message>
    <message>
        <source>The checker could not look at it: see the details.</source>
        <translation>无法检查该主题，请查看详细信息。</translation>
    </message>
    <message>
        <source>The checker found no problems.</source>
        <translation>检查未发现问题。</translation>
    </message>
    <message>
        <source>The checker found 1 problem.</source>
        <translation>检查发现 1 个问题。</translation>
    </message>
    <message>
        <source>The checker found %1 problems.</source>
        <translation>检查发现 %1 个问题。</translation>
    </message>
    <message>
        <source>Note: </source>
        <translation>提示：</translation>
    </message>
    <message>
        <source>The checker found:</source>
        <translation>检查发现：</translation>
    </message>
    <message>
        <source>“%1” could not be made your pointer.</source>
        <translation>无法将“%1”设为您的鼠标指针。</translation>
    </message>
    <message>
        <source>Your pointer theme is now “%1”.</source>
        <translation>您的鼠标指针主题现在是“%1”。</translation>
    </message>
    <message>
        <source>Windows cursor pack (a folder)|*</source>
        <translation>Windows 光标包（文件夹）|*</translation>
    </message>
    <message>
        <source>A cursor pack named %1 is in %2 already. Replace it?</source>
        <translation>%2 中已有名为 %1 的光标包。要替换它吗？</translation>
    </message>
    <message>
        <source>The Windows cursor pack is in %1. On Windows, right-click its Install.inf and choose Install; the scheme %2 is then in the mouse settings (Pointers).</source>
        <translation>Windows 光标包已保存到 %1。在 Windows 中右键单击其中的 Install.inf 并选择“安装”，之后即可在鼠标设置的“指针”选项卡中选用方案 %2。</translation>
    </message>
    <message>
        <source>Normal select</source>
        <translation>正常选择</translation>
    </message>
    <message>
        <source>Help select</source>
        <translation>帮助选择</translation>
    </message>
    <message>
        <source>Working in background</source>
        <translation>后台运行</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>忙</translation>
    </message>
    <message>
        <source>Precision select</source>
        <translation>精确选择</translation>
    </message>
    <message>
        <source>Text select</source>
        <translation>文本选择</translation>
    </message>
    <message>
        <source>Handwriting</source>
        <translation>手写</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>Vertical resize</source>
        <translation>垂直调整大小</translation>
    </message>
    <message>
        <source>Horizontal resize</source>
        <translation>水平调整大小</translation>
    </message>
    <message>
        <source>Diagonal resize 1</source>
        <translation>沿对角线调整大小 1</translation>
    </message>
    <message>
        <source>Diagonal resize 2</source>
        <translation>沿对角线调整大小 2</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Alternate select</source>
        <translation>候选</translation>
    </message>
    <message>
        <source>Link select</source>
        <translation>链接选择</translation>
    </message>
    <message>
        <source>Location select</source>
        <translation>位置选择</translation>
    </message>
    <message>
        <source>Person select</source>
        <translation>个人选择</translation>
    </message>
</context>
</TS>
