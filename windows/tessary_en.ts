<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>编辑扩展视图</source>
        <translation>Expanded Edit View</translation>
    </message>
    <message>
        <source>图标编辑</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Powered by Quillmere 赞助支持</source>
        <translation>Powered by Quillmere</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>打开存在图标文件</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear Clip&amp;board</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>Dese&amp;lect</translation>
    </message>
    <message>
        <source>弹出菜单</source>
        <translation>Pop-up Menu</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Effe&amp;cts</translation>
    </message>
    <message>
        <source>翻转水平</source>
        <translation>Flip &amp;Horizontal</translation>
    </message>
    <message>
        <source>翻转垂直</source>
        <translation>Flip &amp;Vertical</translation>
    </message>
    <message>
        <source>向右旋转90度</source>
        <translation>Rotate &amp;Right 90°</translation>
    </message>
    <message>
        <source>向左旋转90度</source>
        <translation>Rotate &amp;Left 90°</translation>
    </message>
    <message>
        <source>其他选项</source>
        <translation>&amp;Other Options</translation>
    </message>
    <message>
        <source>改变透明</source>
        <translation>Change &amp;Transparent Color</translation>
    </message>
    <message>
        <source>创建光标</source>
        <translation>Create &amp;Animated Cursor...</translation>
    </message>
    <message>
        <source>查看光标文件</source>
        <translation>&amp;View .ani Files...</translation>
    </message>
    <message>
        <source>从文件解压图标</source>
        <translation>E&amp;xtract Icon from File...</translation>
    </message>
    <message>
        <source>最近项目文件</source>
        <translation>Associate .&amp;ico Files...</translation>
    </message>
    <message>
        <source>支持帮助</source>
        <translation>&amp;Support</translation>
    </message>
    <message>
        <source>语言 Language</source>
        <translation>Lan&amp;guage</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>&amp;Follow the System</translation>
    </message>
    <message>
        <source>软件由Quillmere赞助支持</source>
        <translation>Tessary is sponsored by Quillmere</translation>
    </message>
    <message>
        <source>软件支持</source>
        <translation>Software Support</translation>
    </message>
    <message>
        <source>颜色会在保存图标是透明的 RGB（197，197，197）</source>
        <translation>Transparent in saved icons: RGB(197,197,197)</translation>
    </message>
    <message>
        <source>当前绘制颜色</source>
        <translation>Current Colors</translation>
    </message>
    <message>
        <source>单击下面的颜色来改变当前的油漆颜色</source>
        <translation>Click a color below to paint with it</translation>
    </message>
    <message>
        <source>基础颜色</source>
        <translation>Basic Colors</translation>
    </message>
    <message>
        <source>更多颜色</source>
        <translation>More Colors</translation>
    </message>
    <message>
        <source>从图像中选取颜色</source>
        <translation>Pick from Image</translation>
    </message>
</context>
</TS>
