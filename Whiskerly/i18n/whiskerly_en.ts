<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>No Speech Detected</source>
        <translation>No Speech Detected</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Please try again.</translation>
    </message>
    <message>
        <source>😿</source>
        <translation>😿</translation>
    </message>
    <message>
        <source>😹🙀😻</source>
        <translation>😹🙀😻</translation>
    </message>
    <message>
        <source>If you like this app, we would appreciate your review.</source>
        <translation>If you like this app, we would appreciate your review.</translation>
    </message>
    <message>
        <source>Don't Show Again</source>
        <translation>Don't Show Again</translation>
    </message>
    <message>
        <source>Ask Me Later</source>
        <translation>Ask Me Later</translation>
    </message>
    <message>
        <source>🐾 </source>
        <translation>🐾 </translation>
    </message>
    <message>
        <source>Review on App Store</source>
        <translation>Review on App Store</translation>
    </message>
    <message>
        <source> 🐾</source>
        <translation> 🐾</translation>
    </message>
    <message>
        <source>Paid</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Free</translation>
    </message>
</context>
</TS>
