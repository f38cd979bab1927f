<?xml version="1.0" encoding="utf-8"?>
<Setting>
<ColorShoot>PDF Capture</ColorShoot>
<BWShoot>B/W Capture</BWShoot>
<BarcodeShoot>Barcode</BarcodeShoot>
<StampShoot>Stamp Capture</StampShoot>
<Shoot>Capture</Shoot>
<ICRecoginiton>ID Card</ICRecoginiton>
<PsssportShoot>Both Sides</PsssportShoot>
<AutoBurstShoot>Auto Burst</AutoBurstShoot>
<dirStatic>File folder</dirStatic>
<browserButton>Browse</browserButton>
<nameRuleButton>Naming rule</nameRuleButton>
<captureButton>Take picture</captureButton>
<shootButton>Burst</shootButton>
<exitButton>Exit</exitButton>
<generalTable>General</generalTable>
<scanModeStatic>Basic settings</scanModeStatic>
<captureImageMode>Image optimisation</captureImageMode>
<devStatic>Device name</devStatic>
<resolutionStatic>Image size</resolutionStatic>
<resolutionButton>Resolution</resolutionButton>
<dpiString>DPI</dpiString>
<adjustskewCheckBox>Automatic crop and deskew</adjustskewCheckBox>
<saveImageStatic>Image saving</saveImageStatic>
<fileTypeStatic>File type</fileTypeStatic>
<colorTypeStatic>Colour format</colorTypeStatic>
<bwString>Black and white</bwString>
<grayString>Grey</grayString>
<colorString>Colour</colorString>
<imageSetStatic>Video settings</imageSetStatic>
<brightnessStatic>Brightness</brightnessStatic>
<exposureStatic>Exposure</exposureStatic>
<autoExporeStatic>Automatic exposure</autoExporeStatic>
<defaultButton>Default</defaultButton>
<foucesButton>Focus</foucesButton>
<adjustVideoEffect>Fixed exposure</adjustVideoEffect>
<advanceTable>Advanced</advanceTable>
<openOCRCheckBox>Enable OCR</openOCRCheckBox>
<languageStatic>Recognition language</languageStatic>
<cslString>Simplified Chinese</cslString>
<tslString>Traditional Chinese</tslString>
<enlString>English</enlString>
<openDirStatic>Open current storage folder</openDirStatic>
<openDirButton>Open folder</openDirButton>
<devSetStatic>Hardware settings</devSetStatic>
<frequencyStatic>Frequency</frequencyStatic>
<imageSetButton>Image settings</imageSetButton>
<devSetButton>Device setup</devSetButton>
<imageQuanlityStatic>Image quality</imageQuanlityStatic>
<highStatic>High</highStatic>
<lowStatic>Low</lowStatic>
<denoiseCheckBox>Automatic denoise</denoiseCheckBox>
<AutoTextEnhance>Text enhancement</AutoTextEnhance>
<AutoBackgroundFade>Background fade</AutoBackgroundFade>
<AutoCutGroupBox>Automatic cropping</AutoCutGroupBox>
<SinglePicCut>Single-picture crop</SinglePicCut>
<MultiplePicCut>Multi-picture crop</MultiplePicCut>
<checkFileStatic>Tamper check</checkFileStatic>
<checkFileCheckBox>On</checkFileCheckBox>
<checkFileButton>Tamper check</checkFileButton>
<waterMarkStatic>Watermark settings</waterMarkStatic>
<waterMarkCheckBox>On</waterMarkCheckBox>
<waterMarkButton>Watermark settings</waterMarkButton>
<checkAutoFrame>Automatic border fill</checkAutoFrame>
<imageBatStatic>Batch processing</imageBatStatic>
<imageBatCheck>On</imageBatCheck>
<imageBatButton>Batch processing</imageBatButton>
<cameraTwoTable>Second camera</cameraTwoTable>
<cameraTwoView>Video preview</cameraTwoView>
<showPreviewStatic>Video</showPreviewStatic>
<openCameraTwoCheckBox>Open video</openCameraTwoCheckBox>
<locationCheckBox>Position</locationCheckBox>
<cameraTwoCtrlStatic>Second camera control</cameraTwoCtrlStatic>
<cameraTwoDevStatic>Device name</cameraTwoDevStatic>
<cameraTwoRsStatic>Resolution</cameraTwoRsStatic>
<cameraTwoImageSetButton>Image settings</cameraTwoImageSetButton>
<cameraTwoDevSetButton>Hardware settings</cameraTwoDevSetButton>
<cameraTwoCaptureCtlStatic>Second camera capture control</cameraTwoCaptureCtlStatic>
<combineCheckBox>Merge with the main picture</combineCheckBox>
<cameraTwoCaptureButton>Second camera picture</cameraTwoCaptureButton>
<combineImage>Merge</combineImage>
<combineImageV>Vertical</combineImageV>
<combineImageH>Horizontal</combineImageH>
<shootDialog>Burst</shootDialog>
<shootNumStatic>Number of pictures</shootNumStatic>
<stableStatic>Stability</stableStatic>
<captureNumStatic>Pictures taken</captureNumStatic>
<startShootButton>Start</startShootButton>
<pauseButton>Pause</pauseButton>
<continueButton>Continue</continueButton>
<stopButton>Stop</stopButton>
<closeButton>Close</closeButton>
<detectPaperString>Detecting...</detectPaperString>
<changePaperString>Change the paper</changePaperString>
<capturingString>Capturing...</capturingString>
<mergeFailedString>Merge failed; files kept</mergeFailedString>
<captureEndString>Capture finished</captureEndString>
<watingTimeStatic>Waiting time</watingTimeStatic>
<watingShootEnd>Waiting for the capture to finish</watingShootEnd>
<adjustExposureDialog>Lock exposure</adjustExposureDialog>
<adjustExposureAutoCheck>Start automatically with the video</adjustExposureAutoCheck>
<adjustVideoWarning>Put an A4 page with black text on white into the field of view, then press Start</adjustVideoWarning>
<waterMarkFont>Font</waterMarkFont>
<waterMarkColor>Colour</waterMarkColor>
<waterMarkXOff>Horizontal offset</waterMarkXOff>
<waterMarkYOff>Vertical offset</waterMarkYOff>
<waterMarkText>Watermark text</waterMarkText>
<addwaterMarkTime>Add time</addwaterMarkTime>
<waterMarkTransparency>Transparency</waterMarkTransparency>
<waterMarkInfo>Watermark information</waterMarkInfo>
<waterMarkPoisition>Watermark position</waterMarkPoisition>
<waterMarkRotate>Rotation angle</waterMarkRotate>
<waterMarkLeftTop>Top left</waterMarkLeftTop>
<waterMarkRightTop>Top right</waterMarkRightTop>
<waterMarkMid>Middle</waterMarkMid>
<waterMarkLeftBottom>Bottom left</waterMarkLeftBottom>
<waterMarkRightBottom>Bottom right</waterMarkRightBottom>
<waterMarkOK>OK</waterMarkOK>
<waterMarkCancel>Cancel</waterMarkCancel>
<black>Black</black>
<white>White</white>
<red>Red</red>
<skyblue>Sky blue</skyblue>
<green>Green</green>
<blue>Blue</blue>
<nameRuleDialog>Naming rule</nameRuleDialog>
<nameCustom>Custom name</nameCustom>
<nameTime>Name by time</nameTime>
<nameBarCode>Name by barcode</nameBarCode>
<okString>OK</okString>
<cancelString>Cancel</cancelString>
<renameDialog>Rename</renameDialog>
<fileNameExistString>The file name already exists</fileNameExistString>
<renameString>Press Rename to rename the file</renameString>
<coverString>The file already exists. Overwrite it, or change the name to rename the file</coverString>
<coverButton>Overwrite</coverButton>
<renameButton>Rename</renameButton>
<cancelRenameButton>Cancel renaming</cancelRenameButton>
<videoTypeState>Video format</videoTypeState>
<rsState>Resolution</rsState>
<cameraLostState>The camera was disconnected</cameraLostState>
<showSizeState>Display scale</showSizeState>
<openFileMenu>Open</openFileMenu>
<copyFileMenu>Copy</copyFileMenu>
<renameFileMenu>Rename</renameFileMenu>
<delFileMenu>Delete</delFileMenu>
<proMenu>Properties</proMenu>
<OpenCurrentFolder>Open current folder</OpenCurrentFolder>
<NamedRules>Naming rule</NamedRules>
<storagePath>Storage folder</storagePath>
<MergePDF>Merge PDF</MergePDF>
<ImageContrast>Image compare</ImageContrast>
<printImage>Copy-print</printImage>
<errNodev>No video device found. Check that the device is connected properly</errNodev>
<errNoPrintImage>No picture to print</errNoPrintImage>
<errNoVideo>Cannot load the video</errNoVideo>
<errNoImageLib>Cannot load the image library</errNoImageLib>
<errNoImageSrc>The image was not obtained</errNoImageSrc>
<errSaveImage>The file name may not contain these characters</errSaveImage>
<checkSignaOKDialogTitle>Unaltered image</checkSignaOKDialogTitle>
<checkSignaOKMsgTitle>This image is unaltered as captured</checkSignaOKMsgTitle>
<checkSignaFailedDialogTitle>Altered image</checkSignaFailedDialogTitle>
<checkSignaFailedMsgTitle>This image is not as captured</checkSignaFailedMsgTitle>
<scanModeButton>Scan modes</scanModeButton>
<turnUprightCheckBox>Turn upright</turnUprightCheckBox>
<adjustingStatic>Adjusting...</adjustingStatic>
<textDirectionCheckBox>Text direction</textDirectionCheckBox>
<skewTextCheckBox>Straighten text</skewTextCheckBox>
<brightnessBalanceCheckBox>Even brightness</brightnessBalanceCheckBox>
<ocrGroupStatic>Text recognition</ocrGroupStatic>
<errNoBatchProcessor>The batch processor is not installed</errNoBatchProcessor>
<batchProcessorTitle>Batch processing</batchProcessorTitle>
<bwCaptureButton>Black-and-white capture</bwCaptureButton>
<barcodeCaptureButton>Barcode capture</barcodeCaptureButton>
<idCardButton>ID card recognition</idCardButton>
<pdfCaptureButton>PDF capture</pdfCaptureButton>
<idDocButton>Two-sided capture</idDocButton>
<cropOffButton>Crop frame off</cropOffButton>
<cropOnButton>Crop frame on</cropOnButton>
<rotateLeftButton>Rotate left</rotateLeftButton>
<rotateRightButton>Rotate right</rotateRightButton>
<zoomOutButton>Zoom out</zoomOutButton>
<zoomInButton>Zoom in</zoomInButton>
<zoomSlider>Zoom</zoomSlider>
<panScrollBar>Pan</panScrollBar>
<tiltScrollBar>Tilt</tiltScrollBar>
<fullWindowButton>Full-window view</fullWindowButton>
<panelButton>Settings panel</panelButton>
<previewName>Live picture</previewName>
<fileListName>Captured files</fileListName>
<barcodeDialog>Barcode result</barcodeDialog>
<aboutMenu>About Capdesk...</aboutMenu>
<aboutTitle>About Capdesk</aboutTitle>
<versionText>Version 3.1.1</versionText>
<errorTitle>Error</errorTitle>
<highSpeedButton>High speed</highSpeedButton>
<highQualityButton>High quality</highQualityButton>
<cameraDefaultValue>Default</cameraDefaultValue>
<cameraResetButton>Reset</cameraResetButton>
<cameraResetAllButton>Reset all</cameraResetAllButton>
<cameraNoControls>This camera has no settings to adjust</cameraNoControls>
<scanModeDialog>Scan modes</scanModeDialog>
<scanModeDetectColor>Automatic colour detection</scanModeDetectColor>
<scanModeBrightBalance>Even brightness</scanModeBrightBalance>
<scanModeBackClean>Background fade</scanModeBackClean>
<scanModeText>Text enhancement</scanModeText>
<scanModeDenoise>Denoise</scanModeDenoise>
<waterMarkPreview>Preview</waterMarkPreview>
</Setting>
